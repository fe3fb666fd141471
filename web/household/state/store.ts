// The central store as the household and the features above it see it: its viewers, settings
// and the erasing of local data over the catalogue's view. Only the top sees more.
import { storeView, type Fields } from "../../foundation/state/centralStore";
import type { AppState as CatalogState } from "../../catalog/state/store";
import type { ClearDataActions } from "./clearDataSlice";
import type { SettingsSlice } from "./settingsSlice";
import type { ViewersNeeds, ViewersSlice } from "./viewersSlice";

export type AppState = CatalogState &
  SettingsSlice &
  ViewersSlice &
  ViewersNeeds &
  ClearDataActions;
export type AppData = Fields<AppState>;

export const appStore = storeView<AppState>();
