// Stand-in: today's short guide of a channel as focusable entries; Left or Back leaves. The
// guide screen brings the days, replays, restart and kept programmes.
import type { KeyboardEvent } from "react";
import { appStore } from "../../app/state/store";
import { isBackKey } from "../../app/navigation/keys";
import { isKeyRepeat } from "../../app/navigation/repeat";
import type { Programme } from "../../catalog/types";
import { formatTime } from "../time/dateFormat";
import { useNowSeconds } from "../list/useNowSeconds";

export interface GuideActions {
  onLive: () => void;
  onRestart?: (programme: Programme) => void;
  onPlayRecording?: (programme: Programme) => void;
  onFavorite: () => void;
  onLeave: () => void;
}

export interface ProgrammeGuideProps {
  channelId: number;
  guide: GuideActions;
}

/** Focuses the programme on now inside a guide, else its first entry. */
export function focusCurrentProgramme(root: Element | null): boolean {
  const guide = root?.querySelector("[data-epg-guide]") ?? null;
  if (!guide) return false;
  const entry =
    guide.querySelector<HTMLElement>('[data-epg-current="true"]') ??
    guide.querySelector<HTMLElement>("[data-epg-item]:not([data-epg-day])") ??
    guide.querySelector<HTMLElement>("[data-epg-item]");
  if (!entry) return false;
  entry.focus({ preventScroll: true });
  entry.scrollIntoView?.({ block: "nearest" });
  return true;
}

function step(event: KeyboardEvent<HTMLElement>, delta: number): void {
  const guide = event.currentTarget;
  const items = Array.from(guide.querySelectorAll<HTMLElement>("[data-epg-item]"));
  const at = items.indexOf(event.target as HTMLElement);
  const next = items[at + delta];
  if (!next) return;
  next.focus({ preventScroll: true });
  next.scrollIntoView?.({ block: "nearest" });
}

export function ProgrammeGuide({ channelId, guide }: ProgrammeGuideProps) {
  const now = useNowSeconds(30_000);
  const locale = appStore((s) => s.locale);
  const events = appStore((s) => s.epgData[String(channelId)]?.events) ?? [];
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    const { key } = event;
    if (key === "ArrowUp" || key === "ArrowDown") step(event, key === "ArrowUp" ? -1 : 1);
    else if ((key === "ArrowLeft" || isBackKey(event)) && !isKeyRepeat(event)) guide.onLeave();
    else if (key !== "ArrowRight") return;
    event.preventDefault();
    event.stopPropagation();
  };
  return (
    <section
      data-epg-guide=""
      onKeyDown={onKeyDown}
      className="flex min-h-0 flex-col gap-1 overflow-y-auto"
    >
      {events.map((p) => {
        const onNow = p.start_timestamp <= now && now <= p.stop_timestamp;
        return (
          <button
            key={`${p.start_timestamp}-${p.id}`}
            type="button"
            tabIndex={-1}
            data-epg-item=""
            data-epg-current={onNow ? "true" : undefined}
            onClick={onNow ? guide.onLive : undefined}
            className="rounded px-3 py-2 text-left focus:bg-surface-3 data-[epg-current=true]:font-semibold"
          >
            <span className="mr-2 text-ink-soft">
              {formatTime(p.start_timestamp, locale)} – {formatTime(p.stop_timestamp, locale)}
            </span>
            {p.title || "Programme inconnu"}
          </button>
        );
      })}
    </section>
  );
}
