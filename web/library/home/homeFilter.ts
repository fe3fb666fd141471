// What the active viewer may see on the home screen.
import type { AppData } from "../../household/state/store";
import { languageHiddenCategoryIds } from "../../catalog/categoryLanguages";
import type { Category } from "../../catalog/types";
import { isKidsViewer } from "../../household/activeViewer";
import { isAdultText } from "../../household/adultText";
import {
  categoryPrefsKey,
  emptyCategoryPrefs,
  hiddenCategoryIds,
} from "../../household/categoryPrefs";
import type { HomeFilter, HomeKind } from "./homeTypes";
import type { HomeSnapshot } from "./snapshot";

export type FilterState = Pick<
  AppData,
  | "source"
  | "profiles"
  | "activeProfileId"
  | "liveCategories"
  | "movieCategories"
  | "seriesCategories"
  | "categoryPrefs"
  | "parentalPin"
  | "contentLanguages"
  | "unlabelledCategories"
  | "viewers"
  | "activeViewerId"
>;

const KINDS: readonly HomeKind[] = ["live", "movies", "series"];
const LISTS = {
  live: "liveCategories",
  movies: "movieCategories",
  series: "seriesCategories",
} as const;

/** The catalogue's categories of the kind, else the names the snapshot kept. */
export function homeCategories(
  state: Pick<FilterState, "liveCategories" | "movieCategories" | "seriesCategories">,
  snapshot: HomeSnapshot,
  kind: HomeKind,
): readonly Pick<Category, "category_id" | "category_name">[] {
  const list = state[LISTS[kind]];
  if (list.length > 0) return list;
  return Object.entries(snapshot.categories[kind]).map(([category_id, category_name]) => ({
    category_id,
    category_name,
  }));
}

export function buildHomeFilter(
  state: FilterState,
  snapshot: HomeSnapshot,
  allLanguages: boolean,
): HomeFilter {
  const kids = isKidsViewer(state);
  const codeSet = !!state.parentalPin?.hash;
  const blocked = {} as Record<HomeKind, ReadonlySet<string>>;
  const languages = {} as Record<HomeKind, ReadonlySet<string>>;
  for (const kind of KINDS) {
    const categories = homeCategories(state, snapshot, kind);
    const key = categoryPrefsKey(kind, state);
    const prefs = Object.hasOwn(state.categoryPrefs, key)
      ? state.categoryPrefs[key]
      : emptyCategoryPrefs;
    // The lock counts as closed: opening it elsewhere never brings a category home.
    blocked[kind] = hiddenCategoryIds(categories, prefs, codeSet, false, kids);
    languages[kind] = languageHiddenCategoryIds(
      categories,
      state.contentLanguages,
      state.unlabelledCategories,
      allLanguages,
    );
  }
  return { blocked, languages, kids };
}

interface Filtered {
  name?: unknown;
  category_id?: unknown;
}

/** `own`: the viewer chose or watched it, so the content-language choice does not hide it. */
export function homeAllows(filter: HomeFilter, kind: HomeKind, item: Filtered, own: boolean) {
  const category = item.category_id == null ? "" : String(item.category_id);
  if (filter.blocked[kind].has(category)) return false;
  if (!own && filter.languages[kind].has(category)) return false;
  return !(filter.kids && isAdultText(item.name, { title: true }));
}
