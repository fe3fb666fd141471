// The interface's button: inverted when focused, its variants and sizes as class lists.
import { forwardRef, type ButtonHTMLAttributes } from "react";
import { cva, type VariantProps } from "class-variance-authority";
import { cn } from "./cn";

export const buttonVariants = cva(
  "g-fill g-choice relative inline-flex items-center justify-center gap-2 whitespace-nowrap rounded-md font-semibold focus-visible:scale-[1.03] disabled:pointer-events-none disabled:opacity-40 motion-reduce:focus-visible:scale-100",
  {
    variants: {
      variant: {
        default: "bg-ink/[0.12] text-ink hover:bg-ink/20",
        // g-danger also keeps a destructive button from being a region's first focus.
        destructive: "g-danger bg-danger/15 text-danger-text hover:bg-danger/25",
        outline:
          "border border-line-strong bg-transparent text-ink-soft hover:bg-ink/[0.07] hover:text-ink",
        secondary: "bg-surface-3 text-ink hover:bg-lift",
        ghost: "bg-transparent text-ink-soft hover:bg-ink/[0.07] hover:text-ink",
        link: "text-ink underline-offset-4 hover:underline",
      },
      size: {
        default: "h-11 px-5 text-base",
        sm: "h-9 px-3.5 text-sm",
        lg: "h-12 px-6 text-lg",
        xl: "h-14 px-8 text-xl",
        icon: "h-11 w-11",
        "icon-lg": "h-12 w-12",
      },
    },
    defaultVariants: { variant: "default", size: "default" },
  },
);

type ButtonProps = ButtonHTMLAttributes<HTMLButtonElement> & VariantProps<typeof buttonVariants>;

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { className, variant, size, ...rest },
  ref,
) {
  return (
    <button ref={ref} className={cn(buttonVariants({ variant, size }), className)} {...rest} />
  );
});
Button.displayName = "Button";
