// Stand-in: the now/next panel of the live list: the channel's number and title, what is on,
// and the hint. The guide screen brings the next programmes, the plot and the match card.
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream } from "../../catalog/types";
import { appStore } from "../../app/state/store";
import { currentProgramme } from "../guide/catchUp";
import { formatTime } from "../time/dateFormat";
import { useNowSeconds } from "../list/useNowSeconds";

export interface NowNextPanelProps {
  channel?: LiveStream | null;
  hint: string;
  onGuide?: () => void;
}

export function NowNextPanel({ channel, hint }: NowNextPanelProps) {
  const now = useNowSeconds(30_000);
  const locale = appStore((s) => s.locale);
  const events = appStore((s) =>
    channel ? s.epgData[String(channel.stream_id)]?.events : undefined,
  );
  const running = currentProgramme(events, now);
  return (
    <section data-now-next="" className="flex min-h-0 flex-col gap-2 rounded-lg bg-surface-2 p-4">
      {channel && (
        <h2 className="text-lg font-semibold">
          {channel.num !== undefined && channel.num !== "" && (
            <span className="mr-2 tabular-nums text-ink-soft">{String(channel.num)}</span>
          )}
          {displayTitle(channel.name, "live")}
        </h2>
      )}
      {running && (
        <p data-now-title="">
          <span className="mr-2 text-ink-soft">
            {formatTime(running.start_timestamp, locale)} –{" "}
            {formatTime(running.stop_timestamp, locale)}
          </span>
          {running.title}
        </p>
      )}
      <p role="status" className="mt-auto text-sm text-ink-soft">
        {hint}
      </p>
    </section>
  );
}
