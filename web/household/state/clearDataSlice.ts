// Erasing local data: back to a first start, keeping the language, the view, the
// device's playback choices and the household's category and parental settings.
import type { StateCreator } from "zustand";
import { emptyViewerData } from "../../catalog/records/viewerData";
import { catalogReset } from "../../catalog/state/catalogReset";
import { clearableSettings } from "./settingsSlice";
import type { SettingsSlice } from "./settingsSlice";
import type { ViewerData } from "../../catalog/records/viewerData";
import type { CatalogFields } from "../../catalog/state/catalogFields";
import { initialSources, type SourcesSlice } from "../../catalog/state/sourcesSlice";
import { initialViewers, type ViewersSlice } from "./viewersSlice";
import type { PlayerSlice } from "../../catalog/state/playerSlice";

export interface ClearDataActions {
  clearData(): void;
}

type ClearedState = ClearDataActions &
  SettingsSlice &
  SourcesSlice &
  CatalogFields &
  ViewersSlice &
  ViewerData &
  PlayerSlice;

export const createClearDataSlice: StateCreator<ClearedState, [], [], ClearDataActions> = (
  set,
) => ({
  clearData: () =>
    set({
      ...clearableSettings(),
      ...catalogReset(),
      ...initialSources(),
      ...initialViewers(),
      ...emptyViewerData(),
    }),
});
