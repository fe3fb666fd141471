// A small outlined or filled label.
import type { HTMLAttributes } from "react";
import { cva, type VariantProps } from "class-variance-authority";
import { cn } from "./cn";

export const badgeVariants = cva(
  "inline-flex items-center rounded-sm border px-2 py-0.5 text-[0.85rem] font-semibold leading-tight",
  {
    variants: {
      variant: {
        default: "border-ink/35 bg-transparent text-ink",
        secondary: "border-transparent bg-surface-3 text-ink",
        outline: "border-ink/35 text-ink-soft",
      },
    },
    defaultVariants: { variant: "default" },
  },
);

type BadgeProps = HTMLAttributes<HTMLDivElement> & VariantProps<typeof badgeVariants>;

export function Badge({ className, variant, ...rest }: BadgeProps) {
  return <div className={cn(badgeVariants({ variant }), className)} {...rest} />;
}
