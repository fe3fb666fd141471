// The player screen's rules as plain functions: which view shows, the clock, the time line,
// which status text wins, what Back does, when the next episode is offered, and where a retry
// or a restart resumes. The components only read them.
import type { PlayerState, PlayingReplay } from "../../foundation/state/playerRecord";

export const CONTROLS_IDLE_MS = 4000;
export const BACK_TWICE_MS = 2500;
export const NOTICE_CLEAR_MS = 6000;
const RETRY_RESUME_FLOOR_S = 30;
const RESTART_TAIL_S = 60;
const NEXT_EPISODE_LEAD_S = 40;
/** Below this a time-shifted stream that fails has simply not been written by the provider yet. */
const NOT_YET_POSITION_S = 5;

export const SEEK_KEYS: ReadonlySet<string> = new Set(["MediaFastForward", "MediaRewind"]);
export const MENU_KEYS: ReadonlySet<string> = new Set(["ContextMenu", "F10"]);
export const SELECT_KEYS: ReadonlySet<string> = new Set(["Enter", "OK", "Select", "Accept", " "]);

type PlayerView = "live" | "minimised" | "film";

/** Live channels and time-shifted live stay in the live view; everything else is the film view. */
export function playerView(p: Pick<PlayerState, "channelId" | "replay" | "minimized">): PlayerView {
  const live = p.channelId !== undefined && (!p.replay || p.replay.delayed === true);
  if (!live) return "film";
  return p.minimized ? "minimised" : "live";
}

/** Seconds between the programme start and the start of the catch-up address. */
export function replayOffset(replay: PlayingReplay | undefined): number {
  const offset = replay?.offset;
  return typeof offset === "number" && Number.isFinite(offset) && offset > 0 ? offset : 0;
}

/** Whole minutes a time-shifted programme runs behind, at least 1. */
export function delayMinutes(replay: PlayingReplay, position: number, nowSeconds: number): number {
  const shown = replay.start + replayOffset(replay) + position;
  return Math.max(1, Math.round((nowSeconds - shown) / 60));
}

export function notYetAvailable(p: Pick<PlayerState, "replay" | "error">, position: number) {
  return (
    !!p.error && p.replay?.delayed === true && !p.replay.continued && position < NOT_YET_POSITION_S
  );
}

const finitePositive = (n: number) => Number.isFinite(n) && n > 0;

/** "h:mm:ss" from one hour on, else "m:ss"; anything not a finite, non-negative number is 0. */
export function formatClock(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = String(whole % 60).padStart(2, "0");
  return h > 0 ? `${h}:${String(m).padStart(2, "0")}:${s}` : `${m}:${s}`;
}

export interface TimeLine {
  /** Programme seconds shown as the position. */
  position: number;
  total: number;
  /** The range control's bounds, or null when there is no usable duration. */
  range: { value: number; max: number } | null;
}

/** The film view's time line; `displayed` is relative to the address start. */
export function timeLine(
  replay: PlayingReplay | undefined,
  duration: number,
  displayed: number,
): TimeLine {
  const offset = replayOffset(replay);
  const known = finitePositive(duration);
  const total =
    replay && !known ? Math.max(0, replay.stop - replay.start) : offset + (known ? duration : 0);
  return {
    position: offset + displayed,
    total: Number.isFinite(total) ? total : 0,
    range: known ? { value: offset + Math.min(displayed, duration), max: offset + duration } : null,
  };
}

export interface StatusInput {
  waiting: boolean;
  error: string | null | undefined;
  blocked: boolean;
  notYet: boolean;
  reconnecting: number;
  maxReconnects: number;
  restarting: boolean;
  isPlaying: boolean;
}

export type StatusText =
  | { key: "delayedNotYet" | "autoplay" | "restarting" | "buffering" | "loading" }
  | { key: "error"; text: string }
  | { key: "reconnecting"; n: number; max: number };

/** The dimmed layer's one text, or null when the layer is not shown. */
export function statusText(s: StatusInput): StatusText | null {
  if (!s.waiting && !s.error && !s.blocked) return null;
  if (s.notYet) return { key: "delayedNotYet" };
  if (s.error) return { key: "error", text: s.error };
  if (s.blocked) return { key: "autoplay" };
  if (s.reconnecting > 0) return { key: "reconnecting", n: s.reconnecting, max: s.maxReconnects };
  if (s.restarting) return { key: "restarting" };
  return { key: s.isPlaying ? "buffering" : "loading" };
}

export interface BackInput {
  view: PlayerView;
  panelOpen: boolean;
  offerShown: boolean;
  leadPrompt: boolean;
  endedPrompt: boolean;
  error: boolean;
  menuOpen: boolean;
  listOpen: boolean;
  /** Ms of the previous Back, or null. */
  lastBackAt: number | null;
  now: number;
}

type BackOutcome =
  | "closePanel"
  | "declineOffer"
  | "watchCredits"
  | "hint"
  | "closeMenu"
  | "closeList"
  /** Not handled: the dialog closes (the live view minimises). */
  | "close";

export function backOutcome(b: BackInput): BackOutcome {
  if (b.panelOpen) return "closePanel";
  if (b.offerShown) return "declineOffer";
  if (b.leadPrompt) return "watchCredits";
  if (b.endedPrompt || b.error) return "close";
  if (b.view === "film") {
    const twice = b.lastBackAt !== null && b.now - b.lastBackAt < BACK_TWICE_MS;
    return twice ? "close" : "hint";
  }
  if (b.menuOpen) return "closeMenu";
  if (b.listOpen) return "closeList";
  return "close";
}

export interface PromptInput {
  view: PlayerView;
  isEpisode: boolean;
  hasNext: boolean;
  error: boolean;
  ended: boolean;
  credits: boolean;
  duration: number;
  position: number;
}

/** The prompt shown before the end of an episode, over the credits. */
export function leadPromptShows(p: PromptInput): boolean {
  return (
    p.view === "film" &&
    p.isEpisode &&
    p.hasNext &&
    !p.error &&
    !p.ended &&
    !p.credits &&
    Number.isFinite(p.duration) &&
    p.duration > 3 * NEXT_EPISODE_LEAD_S &&
    p.position > 0 &&
    p.duration - p.position <= NEXT_EPISODE_LEAD_S
  );
}

export function endedPromptShows(p: Pick<PromptInput, "ended" | "hasNext">): boolean {
  return p.ended && p.hasNext;
}

/** Where a retry resumes: the position reached, outside live and beyond the floor; else unchanged. */
export function retryResumeAt(view: PlayerView, position: number): number | undefined {
  return view === "film" && Number.isFinite(position) && position > RETRY_RESUME_FLOOR_S
    ? position
    : undefined;
}

/** Programme seconds a restarted replay starts from: at least the tail before its end. */
export function replayRestartAt(replay: PlayingReplay, position: number): number {
  const length = replay.stop - replay.start;
  return Math.min(replayOffset(replay) + position, Math.max(0, length - RESTART_TAIL_S));
}
