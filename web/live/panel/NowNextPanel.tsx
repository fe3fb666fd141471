// The now/next panel of the live list: the channel, what runs now with its progress, time left
// and catalogue match, the next three programmes and the hint.
import { ChevronRight } from "lucide-react";
import { appStore } from "../../household/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream, Programme } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { ShrinkingPlot } from "../../foundation/components/ShrinkingPlot";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { useNowSeconds } from "../list/useNowSeconds";
import { MatchCard } from "../matching/MatchCard";
import { formatTime } from "../../foundation/time/dateFormat";
import { shortTexts } from "../../foundation/time/shortTexts";
import type { InCatalogue } from "./ProgrammeGuide";

interface NowNextPanelProps {
  channel?: LiveStream | null;
  hint: string;
  onGuide?: () => void;
  inCatalogue?: InCatalogue;
}

const NEXT_COUNT = 3;
/** A programme that starts up to this long before the running one stops still counts as next. */
const NEXT_OVERLAP_S = 60;

/** The running programme and the next three of a short guide. */
export function nowAndNext(events: readonly Programme[] | undefined, now: number) {
  const running = currentProgramme(events, now);
  const from = (running ? running.stop_timestamp : now) - NEXT_OVERLAP_S;
  const next: Programme[] = [];
  for (const p of events ?? []) {
    if (next.length >= NEXT_COUNT) break;
    if (p !== running && p.start_timestamp >= from) next.push(p);
  }
  return { running, next };
}

/** Providers send a missing number as null or "" as often as they leave it out. */
const hasNumber = (num: unknown): boolean => num !== undefined && num !== null && num !== "";

export function NowNextPanel({ channel, hint, onGuide, inCatalogue }: NowNextPanelProps) {
  const now = useNowSeconds(30_000);
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const events = appStore((s) =>
    channel ? s.epgData[String(channel.stream_id)]?.events : undefined,
  );
  const { running, next } = nowAndNext(events, now);
  const times = (p: Programme) =>
    `${formatTime(p.start_timestamp, locale)} – ${formatTime(p.stop_timestamp, locale)}`;
  // Only the plot and then the next list give way when the column runs short: a line that
  // shrank would be drawn over by the one below it. The running programme's lines are the
  // section's own items (display: contents) so that its plot gives way before the list.
  return (
    <section
      data-now-next=""
      className="flex min-h-0 flex-col gap-2 overflow-hidden rounded-lg bg-surface-2 p-4"
    >
      {channel && (
        <h2 className="shrink-0 text-lg font-semibold">
          {hasNumber(channel.num) && (
            <span className="mr-2 tabular-nums text-ink-soft">{String(channel.num)}</span>
          )}
          {displayTitle(channel.name, "live")}
        </h2>
      )}
      {running ? (
        <div data-now-title="" className="contents [&>*]:shrink-0">
          <p className="text-base font-semibold">{running.title}</p>
          <p className="text-sm text-ink-soft">
            {times(running)} ·{" "}
            {fillText(shortTexts(locale).left, {
              n: Math.max(0, Math.round((running.stop_timestamp - now) / 60)),
            })}
          </p>
          <div className="h-1 overflow-hidden rounded bg-surface-3">
            <div
              data-now-progress=""
              className="h-full bg-brand"
              style={{
                width: `${
                  Math.max(
                    0,
                    Math.min(
                      1,
                      (now - running.start_timestamp) /
                        Math.max(1, running.stop_timestamp - running.start_timestamp),
                    ),
                  ) * 100
                }%`,
              }}
            />
          </div>
          {inCatalogue && (
            <MatchCard
              match={inCatalogue.match}
              label={inCatalogue.label}
              startedAgo={now - running.start_timestamp}
              onOpen={inCatalogue.onOpen}
            />
          )}
          {running.description && <ShrinkingPlot text={running.description} />}
        </div>
      ) : (
        channel && <p className="shrink-0 text-ink-soft">{baseTexts(locale).epg.noProgram}</p>
      )}
      {next.length > 0 && (
        <ul
          data-now-next-list=""
          className="flex min-h-0 flex-col gap-1 overflow-hidden text-sm [&>*]:shrink-0"
        >
          {next.map((p) => (
            <li key={`${p.start_timestamp}-${p.id}`} className="flex gap-2">
              <span className="tabular-nums text-ink-soft">
                {formatTime(p.start_timestamp, locale)}
              </span>
              <span className="truncate">{p.title}</span>
            </li>
          ))}
        </ul>
      )}
      {onGuide && channel && (
        <button
          type="button"
          data-day-guide=""
          onClick={onGuide}
          className="flex shrink-0 items-center gap-1 self-start rounded px-2 py-1 text-sm focus:bg-surface-3"
        >
          {texts.dayGuide}
          <ChevronRight aria-hidden="true" className="h-4 w-4" />
        </button>
      )}
      <p role="status" className="mt-auto shrink-0 text-sm text-ink-soft">
        {hint}
      </p>
    </section>
  );
}
