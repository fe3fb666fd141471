// The one central state of the interface, built from its slices.
import { create } from "zustand";
import { createCatalogSlice, type CatalogSlice } from "../../catalog/state/catalogSlice";
import { createClearDataSlice, type ClearDataActions } from "./clearDataSlice";
import { createPlayerSlice, type PlayerSlice } from "../../player/state/playerSlice";
import { createSettingsSlice, type SettingsSlice } from "./settingsSlice";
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
  ClearDataActions;

type Fields<T> = { [K in keyof T as T[K] extends (...args: never[]) => unknown ? never : K]: T[K] };

/** The state's fields without its actions. */
export type AppData = Fields<AppState>;

export const appStore = create<AppState>()((...api) => ({
  ...createSettingsSlice(...api),
  ...createSourcesSlice(...api),
  ...createCatalogSlice(...api),
  ...createViewersSlice(...api),
  ...createViewerListsSlice(...api),
  ...createViewerRecordsSlice(...api),
  ...createPlayerSlice(...api),
  ...createClearDataSlice(...api),
}));
