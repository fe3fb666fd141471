// The live view's rules as plain functions: the pause that turns into catch-up, the rows of
// the channel list overlay, what the banner says of the guide, and the quality choice.
import type { LiveStream, Programme } from "../../catalog/types";
import { replayOffset } from "../../player/screen/rules";
import type { PlayingReplay } from "../../foundation/state/playerRecord";

const LIVE_PAUSE_TIMESHIFT_MS = 30_000;
export const BANNER_MS = 5000;
export const MENU_IDLE_MS = 8000;
export const NUMBER_MESSAGE_MS = 2500;
const ZAP_CONTROL_MEMORY_MS = 3000;
export const VIDEO_SWIPE_PX = 60;
export const LIST_SWIPE_PX = 40;
/** The guide entries the banner asks for. */
export const BANNER_GUIDE_LIMIT = 4;

export interface LivePause {
  /** Ms when paused. */
  since: number;
  /** Programme time paused at, seconds since the epoch. */
  at: number;
}

/** The programme time shown now: inside a time-shifted replay, else the clock. */
export function programmeTimeNow(
  replay: PlayingReplay | undefined,
  position: number,
  nowMs: number,
): number {
  if (replay)
    return replay.start + replayOffset(replay) + (Number.isFinite(position) ? position : 0);
  return nowMs / 1000;
}

type PauseStep =
  | { kind: "retry" }
  | { kind: "none" }
  | { kind: "pause"; record: LivePause }
  | { kind: "resume" }
  | { kind: "fromTime"; at: number }
  | { kind: "toLive" };

export interface PauseInput {
  record: LivePause | null;
  error: boolean;
  paused: boolean;
  timeShifted: boolean;
  catchUp: boolean;
  /** Programme time now (`programmeTimeNow`). */
  at: number;
  now: number;
}

/** What the pause control does now; every step but "pause" drops the record. */
export function livePauseStep(s: PauseInput): PauseStep {
  if (s.error && !s.record) return { kind: s.timeShifted ? "retry" : "none" };
  if (!s.error && !s.paused) return { kind: "pause", record: { since: s.now, at: s.at } };
  if (!s.error && (!s.record || s.now - s.record.since <= LIVE_PAUSE_TIMESHIFT_MS))
    return { kind: "resume" };
  if (s.catchUp && s.record) return { kind: "fromTime", at: s.record.at };
  return { kind: "toLive" };
}

/** Rows the channel list overlay shows for a window height, in px, and the root font size. */
export function overlayRowCount(heightPx: number, remPx: number): number {
  const rem = Number.isFinite(remPx) && remPx > 0 ? remPx : 16;
  const fit = Math.floor((heightPx / rem - 8.75) / 4);
  return Math.max(3, Math.min(8, Number.isFinite(fit) ? fit : 3));
}

/** First row of the window centred on the highlight. */
export function overlayFirstRow(index: number, rows: number, count: number): number {
  return Math.max(0, Math.min(index - Math.floor(rows / 2), count - rows));
}

const validTimes = (p: Programme) =>
  Number.isFinite(p.start_timestamp) &&
  Number.isFinite(p.stop_timestamp) &&
  p.stop_timestamp > p.start_timestamp;

interface BannerGuide {
  current?: Programme;
  next?: Programme;
  /** Elapsed share of the current programme, 0..1. */
  progress: number;
  /** Whole minutes left of the current programme. */
  left: number;
}

/** The running programme, the one after it, and how far along the running one is. */
export function bannerGuide(programmes: readonly Programme[] | undefined, t: number): BannerGuide {
  const list = (programmes ?? []).filter(validTimes);
  const current = list.find((p) => p.start_timestamp <= t && t < p.stop_timestamp);
  const after = current ? current.stop_timestamp : t;
  let next: Programme | undefined;
  for (const p of list)
    if (p.start_timestamp >= after && (!next || p.start_timestamp < next.start_timestamp)) next = p;
  if (!current) return { next, progress: 0, left: 0 };
  const length = current.stop_timestamp - current.start_timestamp;
  const share = (t - current.start_timestamp) / length;
  return {
    current,
    next,
    progress: Math.max(0, Math.min(1, share)),
    left: Math.max(0, Math.floor((current.stop_timestamp - t) / 60)),
  };
}

export interface QualityItem {
  channel: LiveStream;
  label: string;
  checked: boolean;
}

/** Every variant with its label; labels several share get their category's name. */
export function qualityItems(
  variants: readonly LiveStream[],
  playingId: number | undefined,
  label: (c: LiveStream) => string,
  categoryNames: ReadonlyMap<string, string>,
): QualityItem[] {
  const labels = variants.map(label);
  const counts = new Map<string, number>();
  for (const l of labels) counts.set(l, (counts.get(l) ?? 0) + 1);
  return variants.map((channel, i) => {
    const category = categoryNames.get(String(channel.category_id ?? "")) ?? "";
    const shared = (counts.get(labels[i]) ?? 0) > 1 && category !== "";
    return {
      channel,
      label: shared ? `${labels[i]} · ${category}` : labels[i],
      checked: channel.stream_id === playingId,
    };
  });
}

/** The page-wide record of the menu control used for the last zap. */
let lastZapControl: { id: string; at: number } | null = null;

export function rememberZapControl(id: string, now = Date.now()): void {
  lastZapControl = { id, at: now };
}

/** Read once by the next screen: the control to reselect, when the zap was recent. */
export function takeZapControl(now = Date.now()): string | null {
  const last = lastZapControl;
  lastZapControl = null;
  return last && now - last.at >= 0 && now - last.at <= ZAP_CONTROL_MEMORY_MS ? last.id : null;
}
