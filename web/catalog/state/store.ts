// The central store as the catalogue sees it: its own slices over the foundation's view, and
// the one action of the top it calls.
import { storeView, type Fields } from "../../foundation/state/centralStore";
import type { AppState as FoundationState } from "../../foundation/state/store";
import type { CatalogSlice } from "./catalogSlice";
import type { PlayerSlice } from "./playerSlice";
import type { SourcesNeeds, SourcesSlice } from "./sourcesSlice";
import type { ViewerListsSlice } from "./viewerListsSlice";
import type { ViewerRecordsActions } from "./viewerRecordsSlice";

type CatalogFields = Fields<
  SourcesSlice & CatalogSlice & ViewerListsSlice & PlayerSlice & FoundationState
>;

/** Assembled at the top, over every slice; here, over the catalogue's fields. */
export interface CatalogNeeds {
  applySyncPatch(patch: Partial<CatalogFields>): void;
}

export type AppState = FoundationState &
  SourcesSlice &
  SourcesNeeds &
  CatalogSlice &
  ViewerListsSlice &
  ViewerRecordsActions &
  PlayerSlice &
  CatalogNeeds;
export type AppData = Fields<AppState>;

export const appStore = storeView<AppState>();
