// The search state for the whole page life: the text typed, the text searched, the filter
// and the view to go back to. Searching waits for a pause in typing; clearing does not.
import { create } from "zustand";
import { focusRegionNextFrame } from "../../foundation/navigation/regions";
import { appStore } from "../../household/state/store";
import type { View } from "../../foundation/state/types";
import { cutToCodePoints, isSearchable } from "./fold";

export const SEARCH_DEBOUNCE_MS = 250;
const QUERY_MAX_LENGTH = 60;

export type SearchFilter = "all" | "movies" | "series" | "live";
export const SEARCH_CHIPS: readonly SearchFilter[] = ["all", "movies", "series", "live"];

interface SearchState {
  query: string;
  searched: string;
  filter: SearchFilter;
  from: View | null;
}

const initial = (): SearchState => ({ query: "", searched: "", filter: "all", from: null });

export const searchStore = create<SearchState>()(initial);

let timer: ReturnType<typeof setTimeout> | undefined;

function cancelPending(): void {
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
}

export function setSearchQuery(text: string): void {
  const query = cutToCodePoints(text, QUERY_MAX_LENGTH);
  cancelPending();
  searchStore.setState({ query });
  if (!isSearchable(query)) {
    searchStore.setState({ searched: query });
    return;
  }
  timer = setTimeout(() => {
    timer = undefined;
    searchStore.setState({ searched: query });
  }, SEARCH_DEBOUNCE_MS);
}

export function commitSearchQuery(text: string = searchStore.getState().query): void {
  cancelPending();
  const query = cutToCodePoints(text, QUERY_MAX_LENGTH);
  searchStore.setState({ query, searched: query });
}

export function setSearchFilter(filter: SearchFilter): void {
  searchStore.setState({ filter });
}

export function searchFilterForView(view: View): SearchFilter {
  if (view === "movies" || view === "series") return view;
  if (view === "live" || view === "replay") return "live";
  return "all";
}

export function openSearch(filter: SearchFilter): void {
  cancelPending();
  const view = appStore.getState().view;
  searchStore.setState({ query: "", searched: "", filter, from: view === "search" ? null : view });
  appStore.getState().setView("search");
  focusRegionNextFrame("content");
}

export function resetSearch(): void {
  cancelPending();
  searchStore.setState(initial());
}

// A new viewer, subscription or source starts from an empty search.
appStore.subscribe((state, previous) => {
  if (
    state.activeViewerId !== previous.activeViewerId ||
    state.activeProfileId !== previous.activeProfileId ||
    state.source !== previous.source
  ) {
    resetSearch();
  }
});
