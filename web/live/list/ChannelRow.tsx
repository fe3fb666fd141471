// One row of the live list: number, logo, name, what is on and how far it has got, and marks.
import { memo } from "react";
import { ChevronsUpDown, History, Star } from "lucide-react";
import type { LiveStream, Programme } from "../../catalog/types";
import { cn } from "../../foundation/components/cn";
import { ChannelLogo } from "./ChannelLogo";

export interface ChannelRowProps {
  stream: LiveStream;
  index: number;
  name: string;
  category: string;
  /** "{n} qualities", empty for a row of one variant. */
  qualities: string;
  current: boolean;
  marked: boolean;
  playing: boolean;
  favorite: boolean;
  moving: boolean;
  now?: Programme;
  elapsed: number;
  top: number;
  height: number;
  favoriteLabel: string;
  replayLabel: string;
  phone: boolean;
  onFocusIndex(index: number): void;
  onPlay(stream: LiveStream): void;
}

export const ChannelRow = memo(function ChannelRow(props: ChannelRowProps) {
  const { stream, index, name, category, qualities, marked, playing, favorite, moving, now } =
    props;
  const archive = Number(stream.tv_archive) > 0;
  const second = props.phone
    ? [qualities, category, now?.title ?? ""].filter((t) => t !== "").join(" · ")
    : (now?.title ?? "");
  return (
    <button
      type="button"
      data-catalog-index={index}
      data-focus-id={`channel:${stream.stream_id}`}
      data-playing={playing ? "" : undefined}
      data-moving={moving ? "" : undefined}
      data-current={marked ? "" : undefined}
      tabIndex={props.current ? 0 : -1}
      onFocus={() => props.onFocusIndex(index)}
      onClick={() => props.onPlay(stream)}
      style={{ top: props.top, height: props.height }}
      className={cn(
        "absolute inset-x-0 flex items-center gap-3 rounded-md px-3 text-left outline-none",
        marked ? "bg-surface-3 ring-2 ring-brand" : "hover:bg-surface-2",
      )}
    >
      {playing && <span aria-hidden="true" className="h-3/5 w-1 shrink-0 rounded bg-brand" />}
      <span className="w-[3rem] shrink-0 text-right tabular-nums text-ink-soft">
        {stream.num === undefined || stream.num === null ? "" : String(stream.num)}
      </span>
      <ChannelLogo src={stream.stream_icon} className="h-[2rem] w-[3rem] shrink-0" />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate">
          {name}
          {!props.phone && category !== "" && <span className="text-ink-faint"> · {category}</span>}
        </span>
        {second !== "" && (
          <span data-row-programme="" className="truncate text-sm text-ink-soft">
            {second}
          </span>
        )}
        {now && (
          <span className="mt-1 h-[2px] w-full rounded bg-line">
            <span
              className="block h-full rounded bg-brand"
              style={{ width: `${Math.round(props.elapsed * 100)}%` }}
            />
          </span>
        )}
      </span>
      {moving && <ChevronsUpDown aria-hidden="true" className="h-5 w-5 shrink-0" />}
      {!props.phone && qualities !== "" && (
        <span className="shrink-0 text-xs text-ink-faint">{qualities}</span>
      )}
      {favorite && (
        <Star
          aria-label={props.favoriteLabel}
          className="h-4 w-4 shrink-0 fill-current text-brand"
        />
      )}
      {archive && (
        <History aria-label={props.replayLabel} className="h-4 w-4 shrink-0 text-ink-faint" />
      )}
    </button>
  );
});
