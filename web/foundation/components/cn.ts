// Joins class values and lets the later of two conflicting utilities win.
import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

export type { ClassValue };

export function cn(...classes: ClassValue[]): string {
  return twMerge(clsx(classes));
}
