// Saving a playback position: resume entries, watched marks and their caps.
import type { ResumePosition } from "../records/resumeTypes";
import { trimReplayResume } from "../records/replayResume";

export const MAX_RESUME_POSITIONS = 200;
export const MAX_WATCHED = 2000;
const MIN_RESUME_S = 30;
const END_MARGIN_S = 30;

export interface ResumeMeta {
  title?: string;
  series?: number;
  season?: number;
  episode?: number;
}

interface ResumeMaps {
  resumePositions: Record<string, ResumePosition>;
  watched: Record<string, number>;
}

function deleteSmallest<V>(map: Record<string, V>, value: (v: V) => number) {
  let smallestKey: string | undefined;
  let smallest = Infinity;
  for (const key of Object.keys(map)) {
    const v = value(map[key]);
    if (smallestKey === undefined || v < smallest) {
      smallestKey = key;
      smallest = v;
    }
  }
  if (smallestKey !== undefined) delete map[smallestKey];
}

function episodeEntry(base: ResumePosition, old: ResumePosition | undefined, meta: ResumeMeta) {
  const series = meta.series ?? old?.series;
  if (series !== undefined) base.series = series;
  if (meta.season !== undefined && meta.episode !== undefined) {
    base.season = meta.season;
    base.episode = meta.episode;
  } else if (old?.season !== undefined && old.episode !== undefined) {
    base.season = old.season;
    base.episode = old.episode;
  }
  return base;
}

/** The maps after saving a position; the same objects where nothing changed. */
export function saveResume(
  maps: ResumeMaps,
  key: string,
  time: number,
  duration: number,
  meta: ResumeMeta = {},
  now: number = Date.now(),
): ResumeMaps {
  if (!key || !Number.isFinite(time) || !Number.isFinite(duration) || duration <= 0) return maps;
  const finished = time >= duration - END_MARGIN_S;
  let { watched, resumePositions } = maps;

  if (finished && !Object.hasOwn(watched, key)) {
    watched = { ...watched, [key]: now };
    if (Object.keys(watched).length > MAX_WATCHED) deleteSmallest(watched, (at) => at);
  }

  const old = Object.hasOwn(resumePositions, key) ? resumePositions[key] : undefined;
  if (key.includes(":replay:")) {
    if (time >= MIN_RESUME_S) {
      const entry: ResumePosition = { time: Math.min(time, duration - 1), duration, at: now };
      const title = meta.title ?? old?.title;
      if (title !== undefined) entry.title = title;
      resumePositions = { ...resumePositions, [key]: entry };
      trimReplayResume(resumePositions, key);
    }
  } else if (time < MIN_RESUME_S || finished) {
    if (old) {
      resumePositions = { ...resumePositions };
      delete resumePositions[key];
    }
  } else {
    const entry: ResumePosition = { time, duration, at: now };
    resumePositions = {
      ...resumePositions,
      [key]: key.includes(":episode:") ? episodeEntry(entry, old, meta) : entry,
    };
  }

  if (resumePositions !== maps.resumePositions) {
    while (Object.keys(resumePositions).length > MAX_RESUME_POSITIONS) {
      deleteSmallest(resumePositions, (entry) => entry.at);
    }
  }
  if (resumePositions === maps.resumePositions && watched === maps.watched) return maps;
  return { resumePositions, watched };
}
