// Stepping through a channel's programmes while watching it, going back to a past moment,
// and carrying on when a catch-up stream ends or breaks. Every step that waits for the
// network acts only while the playback it started from is still the current one.
import { appStore } from "../../household/state/store";
import type { Programme } from "../../catalog/types";
import { mainTexts } from "../../i18n/main";
import { returnToLive, startCatchUp } from "../../player/catchUp";
import {
  cachedProgrammes,
  isReplayable,
  isRunning,
  loadProgrammes,
  programmeAfter,
  programmeAt,
  programmeBefore,
  REPLAY_MIN_PLAYED_S,
  REPLAY_RESTART_MIN_S,
  PROGRAMME_TOLERANCE_S,
} from "./programmes";
import { followPlayback } from "../../player/followUps";

const nowSeconds = () => Math.floor(Date.now() / 1000);
const player = () => appStore.getState().player;
const texts = () => mainTexts(appStore.getState().locale);

/** A running programme plays time-shifted from its beginning; an ended one from its beginning. */
export function playProgramme(
  programme: Programme,
  channelId: number,
  now = nowSeconds(),
): boolean {
  if (isRunning(programme, now)) return startCatchUp(programme, channelId, 0, { delayed: true });
  return startCatchUp(programme, channelId, 0);
}

/** From a past moment of the channel (default the one playing). */
export async function playFromTime(t: number, channelId = player().channelId): Promise<boolean> {
  if (channelId === undefined) return false;
  const found = programmeAt(cachedProgrammes(channelId), t) ??
    programmeAt(await loadProgrammes(channelId), t) ?? {
      id: "",
      title: "",
      description: "",
      start_timestamp: Math.floor(t / 60) * 60,
      stop_timestamp: t + 3 * 3600,
    };
  return startCatchUp(found, channelId, Math.max(0, t - found.start_timestamp), { delayed: true });
}

export async function playPreviousProgramme(): Promise<boolean> {
  const { channelId, sessionId } = player();
  if (channelId === undefined) return false;
  const list = await loadProgrammes(channelId);
  if (player().sessionId !== sessionId) return false;
  const now = nowSeconds();
  const reference = player().replay?.start ?? programmeAt(list, now)?.start_timestamp ?? now;
  const candidate = programmeBefore(list, reference);
  if (isReplayable(candidate, now)) return playProgramme(candidate, channelId, now);
  appStore.getState().setPlayer({ notice: texts().noPreviousProgramme });
  return false;
}

export function nextReplayableProgramme(list?: readonly Programme[]): Programme | undefined {
  const { channelId, replay } = player();
  if (!replay) return undefined;
  const programmes = list ?? (channelId === undefined ? [] : cachedProgrammes(channelId));
  const next = programmeAfter(programmes, replay.stop);
  return isReplayable(next, nowSeconds()) ? next : undefined;
}

/** The programme before the replay, when one is known and not marked as having no archive. */
export function previousReplayableProgramme(list?: readonly Programme[]): Programme | undefined {
  const { channelId, replay } = player();
  if (!replay) return undefined;
  const programmes = list ?? (channelId === undefined ? [] : cachedProgrammes(channelId));
  const before = programmeBefore(programmes, replay.start);
  return isReplayable(before, nowSeconds()) ? before : undefined;
}

export function playNextProgramme(): boolean {
  const { channelId } = player();
  if (channelId === undefined) return false;
  const next = nextReplayableProgramme();
  return next ? playProgramme(next, channelId) : false;
}

/**
 * Called by the engines when a catch-up stream ends: `reached` is the programme time reached
 * (the replay's offset plus the stream position), `played` the seconds it played. True when
 * it took over the end of the stream.
 */
export function continueReplay(reached: number, played: number): boolean {
  const { replay, channelId, sessionId } = player();
  if (!replay || channelId === undefined) return false;
  if (played < REPLAY_MIN_PLAYED_S && replay.delayed && !replay.continued) {
    appStore.getState().setPlayerError(texts().delayedNotYet);
    return true;
  }
  const length = replay.stop - replay.start;
  if (played >= REPLAY_RESTART_MIN_S && reached < length - PROGRAMME_TOLERANCE_S) {
    const programme = {
      title: replay.title,
      start_timestamp: replay.start,
      stop_timestamp: replay.stop,
    };
    startCatchUp(programme, channelId, reached, {
      ...(replay.delayed !== undefined ? { delayed: replay.delayed } : {}),
      continued: true,
    });
    return true;
  }
  void loadProgrammes(channelId).then((list) => {
    if (player().sessionId !== sessionId) return;
    const now = nowSeconds();
    const next = programmeAfter(list, replay.stop);
    if (isReplayable(next, now) && playProgramme(next, channelId, now)) return;
    returnToLive(texts().archiveEnd);
  });
  return true;
}

// A session whose replay ends asks here first.
followPlayback({ continueReplay });
