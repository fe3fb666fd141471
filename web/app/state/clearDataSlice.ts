// Erasing local data: back to a first start, keeping the language, the view, the
// device's playback choices and the household's category and parental settings.
import type { StateCreator } from "zustand";
import { emptyViewerData } from "../../catalog/records/viewerData";
import { catalogReset } from "../../catalog/state/catalogReset";
import { clearableSettings } from "./settingsSlice";
import { initialSources } from "../../catalog/state/sourcesSlice";
import { initialViewers } from "../../household/state/viewersSlice";
import type { AppState } from "./store";

export interface ClearDataActions {
  clearData(): void;
}

export const createClearDataSlice: StateCreator<AppState, [], [], ClearDataActions> = (set) => ({
  clearData: () =>
    set({
      ...clearableSettings(),
      ...catalogReset(),
      ...initialSources(),
      ...initialViewers(),
      ...emptyViewerData(),
    }),
});
