// A QR code drawn as a crisp SVG, for device linking and the help address.
import { useMemo } from "react";
import { cn } from "./cn";
import { qrPath, type QrLevel } from "./qrPath";

interface QrCodeProps {
  value: string;
  label: string;
  className?: string;
  quietZone?: number;
  level?: QrLevel;
}

export function QrCode({ value, label, className, quietZone = 2, level = "M" }: QrCodeProps) {
  const { size, d } = useMemo(() => qrPath(value, quietZone, level), [value, quietZone, level]);
  return (
    <svg
      role="img"
      aria-label={label}
      viewBox={`0 0 ${size} ${size}`}
      shapeRendering="crispEdges"
      className={cn("rounded-md bg-white", className)}
    >
      <path d={d} fill="#000" />
    </svg>
  );
}
