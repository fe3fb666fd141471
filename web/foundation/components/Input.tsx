// The interface's text field.
import { forwardRef, type InputHTMLAttributes } from "react";
import { cn } from "./cn";

const inputClasses =
  "g-field flex h-12 w-full px-4 py-2 text-base file:border-0 file:bg-transparent file:text-base file:font-medium disabled:cursor-not-allowed disabled:opacity-50";

type InputProps = InputHTMLAttributes<HTMLInputElement>;

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { className, ...rest },
  ref,
) {
  return <input ref={ref} className={cn(inputClasses, className)} {...rest} />;
});
Input.displayName = "Input";
