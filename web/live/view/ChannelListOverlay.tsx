// The channel list drawn over the live picture: only the rows that fit, in a window centred on
// the highlight, whatever the length of the zapping list.
import { useEffect, useMemo, useRef, useState } from "react";
import { Star } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { isTouch } from "../../foundation/display/deviceClasses";
import { cn } from "../../foundation/components/cn";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { channelRowCategory, channelRowName, isChannelRows } from "../../catalog/channelRows";
import type { LiveStream } from "../../catalog/types";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { useEpgForChannels } from "../../catalog/guide/prefetch";
import { ChannelLogo } from "../list/ChannelLogo";
import { channelNum } from "../list/channelNumbers";
import { isFavouriteRow } from "../list/favourites";
import { formatTime } from "../../foundation/time/dateFormat";
import { webLogo } from "./liveLogo";
import { LIST_SWIPE_PX, overlayFirstRow, overlayRowCount } from "./liveRules";

interface ChannelListOverlayProps {
  channels: readonly LiveStream[];
  index: number;
  playingId: number | undefined;
  title: string;
  hint: string;
  onPick: (index: number) => void;
  onMove: (index: number) => void;
}

function rootFontPx(): number {
  const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

function useRowCount(): number {
  const [rows, setRows] = useState(() => overlayRowCount(window.innerHeight, rootFontPx()));
  useEffect(() => {
    const resize = () => setRows(overlayRowCount(window.innerHeight, rootFontPx()));
    window.addEventListener("resize", resize);
    return () => window.removeEventListener("resize", resize);
  }, []);
  return rows;
}

export function ChannelListOverlay(props: ChannelListOverlayProps) {
  const { channels, index, playingId, title, hint, onPick, onMove } = props;
  const rows = useRowCount();
  const count = channels.length;
  const first = overlayFirstRow(index, rows, count);
  const shown = useMemo(() => channels.slice(first, first + rows), [channels, first, rows]);
  useEpgForChannels(useMemo(() => shown.map((c) => c.stream_id), [shown]));
  const s = appStore(
    useShallow((st) => ({
      locale: st.locale,
      epg: st.epgData,
      favourites: st.favorites,
      categories: st.liveCategories,
      liveStreams: st.liveStreams,
      groupQualities: st.groupQualities,
    })),
  );
  const favourites = useMemo(() => new Set(s.favourites), [s.favourites]);
  const names = categoryDisplayNames(s.categories);
  const grouped = isChannelRows(channels);
  const live = {
    liveStreams: s.liveStreams,
    liveCategories: s.categories,
    groupQualities: s.groupQualities,
  };
  const touchStart = useRef<number | null>(null);
  const now = Date.now() / 1000;

  const onTouchEnd = (event: React.TouchEvent) => {
    const start = touchStart.current;
    touchStart.current = null;
    const end = event.changedTouches[0]?.clientY;
    if (start === null || end === undefined || Math.abs(end - start) < LIST_SWIPE_PX) return;
    const step = end < start ? rows : -rows;
    onMove(Math.max(0, Math.min(count - 1, index + step)));
  };

  return (
    <div
      data-channel-overlay=""
      data-rows={rows}
      className="absolute bottom-6 right-6 top-6 z-20 flex w-[32rem] max-w-[90vw] flex-col rounded-lg border border-line-strong bg-surface-2/95 p-3 shadow-lg"
      onTouchStart={(e) => (touchStart.current = e.touches[0]?.clientY ?? null)}
      onTouchEnd={onTouchEnd}
    >
      <div data-overlay-header="" className="mb-2 px-2 text-sm font-semibold text-ink-soft">
        {`${title} · ${index + 1}/${count}`}
      </div>
      <ul role="listbox" aria-label={title} className="flex flex-1 flex-col gap-1">
        {shown.map((channel, i) => {
          const at = first + i;
          const highlighted = at === index;
          const programme = currentProgramme(s.epg[String(channel.stream_id)]?.events, now);
          const category = grouped ? channelRowCategory(channels, channel, names, live) : "";
          const name = channelRowName(channels, channel);
          const num = channelNum(channel);
          const times =
            highlighted && programme
              ? `${formatTime(programme.start_timestamp, s.locale)} – ${formatTime(programme.stop_timestamp, s.locale)} `
              : "";
          return (
            <li
              key={`${channel.stream_id}:${at}`}
              role="option"
              aria-selected={highlighted}
              data-overlay-row={at}
              data-playing={channel.stream_id === playingId || undefined}
              onClick={() => onPick(at)}
              className={cn(
                "flex h-16 cursor-pointer items-center gap-3 rounded-md px-2",
                highlighted ? "bg-ink text-on-focus" : "text-ink",
              )}
            >
              <span className="w-2 shrink-0">{channel.stream_id === playingId ? "▶" : ""}</span>
              <span className="w-10 shrink-0 text-right tabular-nums">{num ?? ""}</span>
              <ChannelLogo src={webLogo(channel.stream_icon)} className="h-8 w-12 shrink-0" />
              <span className="flex min-w-0 flex-1 flex-col">
                <span data-row-name="" className="truncate font-semibold">
                  {category ? `${name} · ${category}` : name}
                </span>
                <span data-row-programme="" className="truncate text-sm opacity-80">
                  {times}
                  {programme?.title ?? ""}
                </span>
              </span>
              {isFavouriteRow(channel, channels, favourites) && (
                <Star aria-hidden="true" className="h-4 w-4 shrink-0" data-row-favourite="" />
              )}
            </li>
          );
        })}
      </ul>
      {!isTouch() && <div className="mt-2 px-2 text-xs text-ink-soft">{hint}</div>}
    </div>
  );
}
