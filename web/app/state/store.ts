// The one central state of the interface, built from its slices.
import { create } from "zustand";
import {
  createCatalogSlice,
  patchAndDerive,
  type CatalogSlice,
} from "../../catalog/state/catalogSlice";
import { ALL_DERIVED } from "../../catalog/state/derived";
import { createClearDataSlice, type ClearDataActions } from "../../household/state/clearDataSlice";
import { createPlayerSlice, type PlayerSlice } from "../../catalog/state/playerSlice";
import { createSettingsSlice, type SettingsSlice } from "../../household/state/settingsSlice";
import { createSourcesSlice, type SourcesSlice } from "../../catalog/state/sourcesSlice";
import {
  createViewerListsSlice,
  type ViewerListsSlice,
} from "../../catalog/state/viewerListsSlice";
import {
  createViewerRecordsSlice,
  type ViewerRecordsActions,
} from "../../catalog/state/viewerRecordsSlice";
import { createViewersSlice, type ViewersSlice } from "../../household/state/viewersSlice";

export type AppState = SettingsSlice &
  SourcesSlice &
  CatalogSlice &
  ViewersSlice &
  ViewerListsSlice &
  ViewerRecordsActions &
  PlayerSlice &
  ClearDataActions &
  SyncPatchAction;

/** A patch over any slices, from the household or a saved viewer: one update, lists derived. */
interface SyncPatchAction {
  applySyncPatch(patch: Partial<AppData>): void;
}

type Fields<T> = { [K in keyof T as T[K] extends (...args: never[]) => unknown ? never : K]: T[K] };

/** The state's fields without its actions. */
export type AppData = Fields<AppState>;

export const appStore = create<AppState>()((...api) => {
  const [set] = api;
  return {
    ...createSettingsSlice(...api),
    ...createSourcesSlice(...api),
    ...createCatalogSlice(...api),
    ...createViewersSlice(...api),
    ...createViewerListsSlice(...api),
    ...createViewerRecordsSlice(...api),
    ...createPlayerSlice(...api),
    ...createClearDataSlice(...api),
    applySyncPatch: (patch) => set((s) => patchAndDerive(s, patch, ALL_DERIVED)),
  };
});
