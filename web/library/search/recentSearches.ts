// Each viewer's last searches, newest first, kept on this device only: "zibtv-search.bin"
// inside the program, local storage outside it.
import { create } from "zustand";
import { isInsideShell } from "../../foundation/native/environment";
import { PAGE_STORE_OPTIONS, StoreClient } from "../../foundation/native/storeClient";
import { appStore, type AppState } from "../../household/state/store";
import { cutToCodePoints, foldQuery, isSearchable } from "./fold";

const RECENT_SEARCH_MAX = 10;
const RECENT_SEARCH_LENGTH = 60;
export const RECENT_SEARCH_FILE = "zibtv-search.bin";
const RECENT_SEARCH_KEY = "recent";
export const RECENT_SEARCH_LOCAL_KEY = "zibtv-search";
const VIEWER_ID_MAX = 100;

type RecentLists = Record<string, string[]>;

export const recentSearchStore = create<{ byViewer: RecentLists }>()(() => ({ byViewer: {} }));

/** Trimmed, one space for each run of white space, at most 60 whole characters. */
function normaliseRecentQuery(query: string): string {
  return cutToCodePoints(query.trim().replace(/\s+/g, " "), RECENT_SEARCH_LENGTH).trim();
}

/** One entry per fold, the first spelling kept; no entry that folds to nothing; at most 10. */
function dedupeRecentSearches(queries: readonly unknown[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const query of queries) {
    if (typeof query !== "string") continue;
    const text = normaliseRecentQuery(query);
    const folded = foldQuery(text);
    if (!folded || seen.has(folded)) continue;
    seen.add(folded);
    out.push(text);
    if (out.length === RECENT_SEARCH_MAX) break;
  }
  return out;
}

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function sanitiseRecentSearches(value: unknown): RecentLists {
  const lists: RecentLists = {};
  if (!isPlainObject(value)) return lists;
  for (const [viewer, queries] of Object.entries(value)) {
    if (viewer === "__proto__" || viewer.length > VIEWER_ID_MAX || !Array.isArray(queries)) {
      continue;
    }
    const list = dedupeRecentSearches(queries);
    if (list.length > 0) lists[viewer] = list;
  }
  return lists;
}

type ViewerState = Pick<AppState, "viewers">;

function keepLiveViewers(
  lists: RecentLists,
  state: ViewerState = appStore.getState(),
): RecentLists {
  const live = new Set(state.viewers.filter((v) => !v.deleted).map((v) => v.id));
  const kept: RecentLists = {};
  for (const [viewer, list] of Object.entries(lists)) if (live.has(viewer)) kept[viewer] = list;
  return kept;
}

let loading: Promise<void> | undefined;
let loaded = false;
/** Lists cleared before the file was read: reading it must not bring them back. */
let clearedEarly: Set<string> | "all" | undefined;
let storeFile: StoreClient | undefined;
let saving: Promise<void> = Promise.resolve();
let stopWatching: (() => void) | undefined;

async function readSaved(): Promise<unknown> {
  if (isInsideShell()) {
    const file = await StoreClient.load(RECENT_SEARCH_FILE, PAGE_STORE_OPTIONS);
    storeFile = file;
    return file.get(RECENT_SEARCH_KEY);
  }
  const text = globalThis.localStorage?.getItem(RECENT_SEARCH_LOCAL_KEY);
  return text ? (JSON.parse(text) as unknown) : undefined;
}

function mergeLoaded(saved: RecentLists): void {
  const memory = recentSearchStore.getState().byViewer;
  const kept: RecentLists = clearedEarly === "all" ? {} : { ...saved };
  if (clearedEarly instanceof Set) for (const viewer of clearedEarly) delete kept[viewer];
  loaded = true;
  clearedEarly = undefined;
  const merged: RecentLists = { ...kept };
  for (const [viewer, list] of Object.entries(memory)) {
    merged[viewer] = dedupeRecentSearches([...list, ...(kept[viewer] ?? [])]);
  }
  recentSearchStore.setState({ byViewer: keepLiveViewers(merged) });
}

/** Reads the lists once per page; never fails. */
export function loadRecentSearches(): Promise<void> {
  if (!loading) {
    watchRecentSearches();
    loading = readSaved().then(
      (saved) => mergeLoaded(sanitiseRecentSearches(saved)),
      () => mergeLoaded({}),
    );
  }
  return loading;
}

async function writeLists(): Promise<void> {
  await (loading ?? loadRecentSearches());
  const lists = recentSearchStore.getState().byViewer;
  if (isInsideShell()) {
    if (!storeFile) return;
    await storeFile.set(RECENT_SEARCH_KEY, lists);
    await storeFile.save();
  } else {
    globalThis.localStorage?.setItem(RECENT_SEARCH_LOCAL_KEY, JSON.stringify(lists));
  }
}

/** Writes the lists behind the previous save; never fails. */
export function saveRecentSearches(): Promise<void> {
  saving = saving.then(writeLists).catch(() => {});
  return saving;
}

function setLists(byViewer: RecentLists): Promise<void> {
  recentSearchStore.setState({ byViewer });
  return saveRecentSearches();
}

export function rememberSearch(viewerId: string | null | undefined, query: string): void {
  if (!viewerId) return;
  const text = normaliseRecentQuery(query);
  if (!isSearchable(text)) return;
  const lists = recentSearchStore.getState().byViewer;
  const list = dedupeRecentSearches([text, ...(lists[viewerId] ?? [])]);
  void setLists({ ...lists, [viewerId]: list });
}

export function clearRecentSearches(viewerId?: string): void {
  if (!loaded) {
    if (viewerId === undefined) clearedEarly = "all";
    else if (clearedEarly !== "all") {
      const early = clearedEarly ?? new Set<string>();
      early.add(viewerId);
      clearedEarly = early;
    }
  }
  if (viewerId === undefined) {
    void setLists({});
    return;
  }
  const rest = { ...recentSearchStore.getState().byViewer };
  delete rest[viewerId];
  void setLists(rest);
}

/**
 * A guide reset (erasing the device's data) clears every list; a removed viewer loses its
 * list. Started with the page, not with the search view: the file holds lists of earlier runs.
 */
export function watchRecentSearches(): void {
  stopWatching ??= appStore.subscribe((state, previous) => {
    if (previous.quickStartDone && !state.quickStartDone) {
      // Lists not read yet may be in the file: clearing them is a write.
      if (!loaded || Object.keys(recentSearchStore.getState().byViewer).length > 0) {
        clearRecentSearches();
      }
    }
    if (state.viewers !== previous.viewers) {
      const lists = recentSearchStore.getState().byViewer;
      const kept = keepLiveViewers(lists, state);
      if (Object.keys(kept).length !== Object.keys(lists).length) void setLists(kept);
    }
  });
}

/** For tests: forget the page's load, file and lists. */
export function resetRecentSearchesForPage(): void {
  stopWatching?.();
  stopWatching = undefined;
  loading = undefined;
  loaded = false;
  clearedEarly = undefined;
  storeFile = undefined;
  saving = Promise.resolve();
  recentSearchStore.setState({ byViewer: {} });
}
