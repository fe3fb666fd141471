// The central store as the foundation sees it: the few fields and actions of the layers
// above that it reads, which the assembled store provides.
import { storeView, type Fields } from "./centralStore";
import type { PlayerState } from "./playerRecord";
import type { DisplayDensity, Locale, View } from "./types";

export interface FoundationNeeds {
  locale: Locale;
  view: View;
  displayDensity: DisplayDensity;
  /** Read only to tell one source or subscription from another. */
  source: unknown;
  activeProfileId: string | null;
  /** What plays; the Back button stops it when the program leaves. */
  player: PlayerState;
  setView(view: View): void;
  stopPlayback(): void;
}

export type AppState = FoundationNeeds;
export type AppData = Fields<AppState>;

export const appStore = storeView<AppState>();
