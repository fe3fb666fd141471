// The active viewer's records: resume positions, remembered versions, kept replays, series seen.
import type { StateCreator } from "zustand";
import { rememberVersion } from "../../catalog/rememberedVersions";
import { keptReplayKey, pruneKeptReplays, type KeptReplay } from "../../live/keptReplays";
import { mergeSeriesSeen } from "../../household/seriesSeen";
import type { SeriesSeenEntry } from "../../library/types";
import { derive, movieHistoryIds, seriesHistoryIds, type DerivedList } from "./derived";
import { saveResume, type ResumeMeta } from "./resumePositions";
import { keepIfSame } from "./update";
import type { AppState } from "./store";

export interface KeptProgramme {
  title: string;
  start: number;
  stop: number;
}

export interface ViewerRecordsActions {
  saveResumePosition(key: string, time: number, duration: number, meta?: ResumeMeta): void;
  rememberMovieVersion(key: string, id: number, tags: string): void;
  rememberSeriesVersion(key: string, id: number, tags: string): void;
  keepReplay(channelId: number | string, programme: KeptProgramme, until: number): void;
  forgetKeptReplay(key: string): void;
  noteSeriesSeen(entries: Record<string, SeriesSeenEntry>, keep?: ReadonlySet<string>): void;
}

const KEPT_TITLE_MAX = 80;

/** A stamp that beats the one it replaces even when the clock went back. */
function laterThan(previous: number | undefined): number {
  return Math.max(Date.now(), (previous ?? 0) + 1);
}

export const createViewerRecordsSlice: StateCreator<AppState, [], [], ViewerRecordsActions> = (
  set,
) => {
  const writeKept = (s: AppState, key: string, entry: KeptReplay) => {
    const replayKept = pruneKeptReplays({ ...s.replayKept, [key]: entry }, Date.now() / 1000);
    return { replayKept };
  };

  return {
    saveResumePosition: (key, time, duration, meta) =>
      set((s) => {
        const maps = saveResume(s, key, time, duration, meta);
        if (maps.resumePositions === s.resumePositions && maps.watched === s.watched) return s;
        const next = { ...s, ...maps };
        const lists: DerivedList[] = [];
        const same = (a: number[], b: number[]) => keepIfSame(a, b) === a;
        if (
          s.selectedMovieCategoryId === "history" &&
          !same(movieHistoryIds(s), movieHistoryIds(next))
        ) {
          lists.push("movies");
        }
        if (
          s.selectedSeriesCategoryId === "history" &&
          !same(seriesHistoryIds(s), seriesHistoryIds(next))
        ) {
          lists.push("series");
        }
        return { ...maps, ...derive(s, next, lists) };
      }),
    rememberMovieVersion: (key, id, tags) =>
      set((s) => {
        const movieVersions = rememberVersion(s.movieVersions, key, id, tags, Date.now());
        return movieVersions === s.movieVersions ? s : { movieVersions };
      }),
    rememberSeriesVersion: (key, id, tags) =>
      set((s) => {
        const seriesVersions = rememberVersion(s.seriesVersions, key, id, tags, Date.now());
        return seriesVersions === s.seriesVersions ? s : { seriesVersions };
      }),
    keepReplay: (channelId, programme, until) =>
      set((s) => {
        if (!s.activeProfileId) return s;
        const key = keptReplayKey(s.activeProfileId, channelId, programme.start);
        const old = Object.hasOwn(s.replayKept, key) ? s.replayKept[key] : undefined;
        return writeKept(s, key, {
          title: programme.title.slice(0, KEPT_TITLE_MAX),
          stop: programme.stop,
          until,
          at: laterThan(old?.at),
        });
      }),
    forgetKeptReplay: (key) =>
      set((s) => {
        const old = Object.hasOwn(s.replayKept, key) ? s.replayKept[key] : undefined;
        if (!old || old.removed) return s;
        return writeKept(s, key, {
          title: "",
          stop: 0,
          until: 0,
          at: laterThan(old.at),
          removed: true,
        });
      }),
    noteSeriesSeen: (entries, keep) =>
      set((s) => {
        const seriesSeen = mergeSeriesSeen(s.seriesSeen, entries, keep);
        return seriesSeen === s.seriesSeen ? s : { seriesSeen };
      }),
  };
};
