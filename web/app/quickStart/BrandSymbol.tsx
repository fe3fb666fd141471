// The maker's symbol, drawn at a given height in its own proportions.
import { cn } from "../../foundation/components/cn";

const SYMBOL_WIDTH = 79;
const SYMBOL_HEIGHT = 147;

interface BrandSymbolProps {
  className?: string;
  size?: number;
}

export function BrandSymbol({ className, size = 40 }: BrandSymbolProps) {
  const width = (size * SYMBOL_WIDTH) / SYMBOL_HEIGHT;
  return (
    <img
      src="/zibsoft-symbol.svg"
      alt="ZibSoft"
      width={Math.round(width)}
      height={size}
      className={cn("object-contain", className)}
      style={{ width: `${width / 16}rem`, height: `${size / 16}rem` }}
    />
  );
}
