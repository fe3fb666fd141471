// The one central state of the interface, built from its slices and handed down to the
// layers' views.
import { create } from "zustand";
import { provideCentralStore, type Fields } from "../../foundation/state/centralStore";
import type { AppState as HouseholdViewState } from "../../household/state/store";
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

// Every layer's view is a part of the whole, so the store can stand behind each of them.
provideCentralStore(appStore satisfies { getState(): HouseholdViewState });
