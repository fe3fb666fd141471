// Where a viewer stopped: the resume key of what plays, and the progress callback every
// engine (and mpv's progress reports) feeds.
import { appStore, type AppData } from "../household/state/store";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import type { ResumeMeta } from "../catalog/state/resumePositions";
import type { PlayerState, PlayingReplay } from "../foundation/state/playerRecord";
import type { ResumeKey } from "../catalog/records/resumeTypes";

type ResumeKind = "movie" | "episode" | "replay";

export type ProgressCallback = (time: number, duration: number) => void;

type KeyState = Pick<AppData, "source" | "profiles" | "activeProfileId">;

/** Below this a film or episode has no resume entry, so a hand-over starts from the top. */
const MIN_RESUME_S = 30;

let lastReplayPosition: { replay: PlayingReplay; time: number } | null = null;
let lastReached: { sessionId: string; time: number } | null = null;

/** "<subscription>:<kind>:<id>", or null without an active subscription. */
export function resumeKey(
  kind: ResumeKind,
  id: number | string,
  state: KeyState = appStore.getState(),
): ResumeKey | null {
  const subscription = activeXtreamSubscription(state);
  return subscription ? `${subscription.id}:${kind}:${id}` : null;
}

/** "<channel id>_<programme start>": a catch-up programme's id in resume keys. */
export function replayItemId(channelId: number | string, start: number): string {
  return `${channelId}_${start}`;
}

/** The key of the item in the player; live channels have none. */
export function currentResumeKey(state: AppData = appStore.getState()): ResumeKey | null {
  const p = state.player;
  if (p.movieId !== undefined) return resumeKey("movie", p.movieId, state);
  if (p.episodeId !== undefined) return resumeKey("episode", p.episodeId, state);
  if (p.replay && p.channelId !== undefined)
    return resumeKey("replay", replayItemId(p.channelId, p.replay.start), state);
  return null;
}

function episodeMeta(p: PlayerState): ResumeMeta {
  const meta: ResumeMeta = {};
  if (p.seriesId !== undefined) meta.series = p.seriesId;
  if (p.episodeSeason !== undefined && p.episodeNumber !== undefined) {
    meta.season = p.episodeSeason;
    meta.episode = p.episodeNumber;
  }
  return meta;
}

/**
 * The progress callback of the item that is starting, or null when it keeps no position
 * (no key, or a time-shifted live programme).
 */
export function progressSaver(state: AppData = appStore.getState()): ProgressCallback | null {
  const key = currentResumeKey(state);
  const p = state.player;
  if (key === null || p.replay?.delayed) return null;
  const sessionId = p.sessionId;
  const replay = p.replay;
  if (replay) {
    const length = replay.stop - replay.start;
    const offset = Number.isFinite(replay.offset) ? replay.offset : 0;
    return (t) => {
      const position = Math.min(offset + t, length);
      if (!Number.isFinite(position)) return;
      lastReplayPosition = { replay, time: position };
      appStore.getState().saveResumePosition(key, position, length, { title: replay.title });
    };
  }
  const meta = p.episodeId !== undefined && p.movieId === undefined ? episodeMeta(p) : undefined;
  return (t, d) => {
    if (!Number.isFinite(d) || d <= 0) return;
    if (sessionId !== undefined && Number.isFinite(t)) lastReached = { sessionId, time: t };
    appStore.getState().saveResumePosition(key, t, d, meta);
  };
}

/** The catch-up position saved last, while that very programme record still plays. */
export function currentReplayTime(state: AppData = appStore.getState()): number | undefined {
  const replay = state.player.replay;
  return replay && lastReplayPosition?.replay === replay ? lastReplayPosition.time : undefined;
}

/**
 * The position a running session of a film or episode reached, when it is worth resuming at:
 * what a hand-over to mpv continues from.
 */
export function reachedPosition(state: AppData = appStore.getState()): number | undefined {
  const p = state.player;
  if (
    p.mode !== "integrated" ||
    !lastReached ||
    p.sessionId === undefined ||
    lastReached.sessionId !== p.sessionId
  )
    return undefined;
  return lastReached.time > MIN_RESUME_S ? lastReached.time : undefined;
}

/** Test hook: forget the positions kept for hand-overs. */
export function resetResumeTracking(): void {
  lastReplayPosition = null;
  lastReached = null;
}
