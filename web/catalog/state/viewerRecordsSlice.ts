// The active viewer's records: resume positions, remembered versions, kept replays, series seen.
import type { StateCreator } from "zustand";
import { rememberVersion } from "../rememberedVersions";
import {
  keptReplayKey,
  withForgottenReplay,
  withKeptReplay,
  type KeptProgramme,
} from "../records/keptReplays";
import { mergeSeriesSeen } from "../records/seriesSeen";
import type { SeriesSeenEntry } from "../records/seriesSeenTypes";
import type { ViewerData } from "../records/viewerData";
import type { CatalogFields } from "./catalogFields";
import {
  derive,
  movieHistoryIds,
  seriesHistoryIds,
  type DeriveInputs,
  type DerivedList,
} from "./derived";
import { saveResume, type ResumeMeta } from "./resumePositions";
import { keepIfSame } from "../../foundation/state/update";

export interface ViewerRecordsActions {
  saveResumePosition(key: string, time: number, duration: number, meta?: ResumeMeta): void;
  rememberMovieVersion(key: string, id: number, tags: string): void;
  rememberSeriesVersion(key: string, id: number, tags: string): void;
  keepReplay(channelId: number | string, programme: KeptProgramme, until: number): void;
  forgetKeptReplay(key: string): void;
  noteSeriesSeen(entries: Record<string, SeriesSeenEntry>, keep?: ReadonlySet<string>): void;
}

export const createViewerRecordsSlice: StateCreator<
  ViewerRecordsActions & ViewerData & CatalogFields & DeriveInputs,
  [],
  [],
  ViewerRecordsActions
> = (set) => {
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
        return { replayKept: withKeptReplay(s.replayKept, key, programme, until) };
      }),
    forgetKeptReplay: (key) =>
      set((s) => {
        const replayKept = withForgottenReplay(s.replayKept, key);
        return replayKept === s.replayKept ? s : { replayKept };
      }),
    noteSeriesSeen: (entries, keep) =>
      set((s) => {
        const seriesSeen = mergeSeriesSeen(s.seriesSeen, entries, keep);
        return seriesSeen === s.seriesSeen ? s : { seriesSeen };
      }),
  };
};
