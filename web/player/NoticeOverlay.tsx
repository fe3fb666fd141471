// The short-lived toast with the player's notice or error while nothing of the player is on
// screen (mpv plays, or the start failed before a screen existed).
import { useEffect, useState } from "react";
import { CircleAlert, ExternalLink } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { cn } from "../foundation/components/cn";
import { useIsPhone } from "../foundation/display/deviceClasses";
import { appStore } from "../household/state/store";
import { playerTitle } from "../catalog/displayTitles";

export const NOTICE_MS = 6000;

export function NoticeOverlay() {
  const phone = useIsPhone();
  const { error, notice, title } = appStore(
    useShallow((s) => ({
      error: s.player.error,
      notice: s.player.notice,
      title: playerTitle(s.player),
    })),
  );
  const isError = !!error;
  const text = error || notice || "";
  const [shown, setShown] = useState<string | null>(null);
  const shownKey = `${isError ? "e" : "n"}:${text}`;

  useEffect(() => {
    if (!text) return;
    setShown(shownKey);
    const timer = setTimeout(() => setShown(null), isError ? 2 * NOTICE_MS : NOTICE_MS);
    return () => clearTimeout(timer);
  }, [shownKey, text, isError]);

  if (!text || shown !== shownKey) return null;
  const Icon = isError ? CircleAlert : ExternalLink;
  return (
    <div
      role={isError ? "alert" : "status"}
      data-notice-overlay={isError ? "error" : "notice"}
      className={cn(
        "fixed bottom-6 z-40 flex items-start gap-3 rounded-lg border border-line-strong bg-surface-2/95 p-4 text-ink shadow-lg",
        phone ? "inset-x-3" : "right-6 w-[min(28rem,90vw)]",
      )}
    >
      <Icon
        className={cn("mt-0.5 h-5 w-5 shrink-0", isError ? "text-danger" : "text-ink-soft")}
        aria-hidden
      />
      <div className="min-w-0">
        <p className="truncate font-semibold">{title}</p>
        <p className={cn("text-sm", isError ? "text-danger-text" : "text-ink-soft")}>{text}</p>
      </div>
    </div>
  );
}
