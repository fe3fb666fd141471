// A channel's logo, or a television when it has none or its address failed once.
import { memo, useState } from "react";
import { Tv } from "lucide-react";
import { cn } from "../../foundation/components/cn";

// Addresses that failed this run: never asked again, so a scroll back does not retry them.
const failedLogos = new Set<string>();

interface ChannelLogoProps {
  src?: string | null;
  iconClassName?: string;
  className?: string;
}

export const ChannelLogo = memo(function ChannelLogo({
  src,
  iconClassName,
  className,
}: ChannelLogoProps) {
  const address = typeof src === "string" ? src.trim() : "";
  const [failed, setFailed] = useState<string | null>(null);
  if (address === "" || failed === address || failedLogos.has(address)) {
    return (
      <span className={cn("flex items-center justify-center", className)} data-logo-fallback="">
        <Tv aria-hidden="true" className={cn("h-1/2 w-1/2 text-ink-faint", iconClassName)} />
      </span>
    );
  }
  return (
    <img
      src={address}
      alt=""
      loading="lazy"
      decoding="async"
      className={cn("object-contain", className)}
      onError={() => {
        failedLogos.add(address);
        setFailed(address);
      }}
    />
  );
});
