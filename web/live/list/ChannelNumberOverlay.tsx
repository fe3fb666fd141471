// The typed channel number, the channel it names, and short messages (favourites, no such number).
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream } from "../../catalog/types";
import { cn } from "../../foundation/components/cn";
import { ChannelLogo } from "./ChannelLogo";

interface ChannelNumberOverlayProps {
  digits: string;
  channel?: LiveStream | null;
  message?: string;
  overList: boolean;
}

export function ChannelNumberOverlay({
  digits,
  channel,
  message,
  overList,
}: ChannelNumberOverlayProps) {
  if (!digits && !message) return null;
  return (
    <div
      role="status"
      data-number-overlay=""
      className={cn(
        "pointer-events-none absolute z-20 flex max-w-[24rem] flex-col gap-2 rounded-lg border border-line-strong bg-surface-3/95 px-5 py-4 shadow-lg",
        overList ? "bottom-[1.5rem] left-[1.5rem]" : "right-[1.5rem] top-[1.5rem]",
      )}
    >
      {digits && (
        <span className="font-mono text-5xl font-bold tabular-nums">
          {digits}
          <span className="animate-pulse">_</span>
        </span>
      )}
      {digits && channel && (
        <span className="flex items-center gap-3" data-number-channel="">
          <ChannelLogo src={channel.stream_icon} className="h-8 w-12 shrink-0" />
          <span className="truncate">{displayTitle(channel.name, "live")}</span>
        </span>
      )}
      {message && <span data-number-message="">{message}</span>}
    </div>
  );
}
