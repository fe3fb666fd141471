// The household's viewers; the active viewer's data is swapped in and out of `viewerData`.
import type { StateCreator } from "zustand";
import type { Viewer } from "../types";
import { emptyViewerData, pickViewerData, type ViewerData } from "../../catalog/records/viewerData";
import { fixAssignedAvatars } from "../avatars";
import { defaultMainViewer, mainViewerId } from "../viewers";
import type { CatalogFields } from "../../catalog/state/catalogFields";
import { noSeriesNews } from "../../catalog/state/catalogReset";
import { withoutKey } from "../../foundation/state/update";

interface ViewersFields {
  viewers: Viewer[];
  activeViewerId: string;
  /** The data of every viewer except the active one. */
  viewerData: Readonly<Record<string, ViewerData>>;
}

interface TracksChoice {
  audio?: string | null;
  subtitles?: string | null;
  forgetSeries?: boolean;
}

interface ViewersActions {
  switchViewer(id: string): void;
  saveViewer(viewer: Viewer): void;
  removeViewer(id: string): void;
  setViewerTracks(viewerId: string, choice: TracksChoice): void;
}

export type ViewersSlice = ViewersFields & ViewersActions;

/** What a viewer switch needs from above: playback stops, the next viewer's data comes in. */
export interface ViewersNeeds {
  stopPlayback(): void;
  applySyncPatch(patch: Partial<ViewerData>): void;
}

export function initialViewers(): ViewersFields {
  return { viewers: [defaultMainViewer()], activeViewerId: mainViewerId, viewerData: {} };
}

function replaceViewer(viewers: Viewer[], viewer: Viewer): Viewer[] {
  const index = viewers.findIndex((v) => v.id === viewer.id);
  if (index < 0) return [...viewers, viewer];
  const next = viewers.slice();
  next[index] = viewer;
  return next;
}

export const createViewersSlice: StateCreator<
  ViewersSlice & ViewerData & CatalogFields & ViewersNeeds,
  [],
  [],
  ViewersSlice
> = (set, get) => ({
  ...initialViewers(),
  switchViewer: (id) => {
    const s = get();
    if (id === s.activeViewerId || !s.viewers.some((v) => v.id === id && !v.deleted)) return;
    const target = Object.hasOwn(s.viewerData, id) ? s.viewerData[id] : undefined;
    get().stopPlayback();
    set((now) => ({
      activeViewerId: id,
      viewerData: { ...withoutKey(now.viewerData, id), [now.activeViewerId]: pickViewerData(now) },
      seriesNews: noSeriesNews,
    }));
    get().applySyncPatch({ ...emptyViewerData(), ...target });
  },
  saveViewer: (viewer) =>
    set((s) => {
      const fixed = fixAssignedAvatars(s.viewers, viewer.id, viewer.avatarAt ?? viewer.at);
      return { viewers: replaceViewer(fixed, viewer) };
    }),
  removeViewer: (id) => {
    if (id === mainViewerId) return;
    if (get().activeViewerId === id) get().switchViewer(mainViewerId);
    set((s) => {
      const viewerData = withoutKey(s.viewerData, id);
      let viewers = fixAssignedAvatars(s.viewers, id, Date.now());
      const index = viewers.findIndex((v) => v.id === id);
      if (index >= 0) {
        const old = viewers[index];
        viewers = viewers.slice();
        viewers[index] = { ...old, name: "", deleted: true, at: Math.max(Date.now(), old.at + 1) };
      }
      if (viewers === s.viewers && viewerData === s.viewerData) return s;
      return { viewers, viewerData };
    });
  },
  setViewerTracks: (viewerId, choice) =>
    set((s) => {
      const active = viewerId === s.activeViewerId;
      const current = active
        ? s
        : Object.hasOwn(s.viewerData, viewerId)
          ? s.viewerData[viewerId]
          : emptyViewerData();
      const tracks = {
        audioLanguage: "audio" in choice ? (choice.audio ?? null) : current.audioLanguage,
        subtitleLanguage:
          "subtitles" in choice ? (choice.subtitles ?? null) : current.subtitleLanguage,
        seriesTracks: choice.forgetSeries === true ? {} : current.seriesTracks,
        tracksAt: Date.now(),
      };
      if (active) return tracks;
      return {
        viewerData: { ...s.viewerData, [viewerId]: { ...pickViewerData(current), ...tracks } },
      };
    }),
});
