// Placeholder filling, the one place where "{name}" in a catalogue text becomes a value.
import type { PlaceholderValues } from "./types";

const PLACEHOLDER = /\{(\w+)\}/g;

/**
 * Replaces the first occurrence of each placeholder that has a value; others stay as written.
 * One pass over the template, with a replacer function: a value is never scanned again, so a
 * name holding "$&" or "{n}" shows exactly as it is.
 */
export function fillText(template: string, values: PlaceholderValues): string {
  const used = new Set<string>();
  return template.replace(PLACEHOLDER, (match: string, name: string) => {
    if (used.has(name) || !Object.hasOwn(values, name)) return match;
    used.add(name);
    return String(values[name]);
  });
}
