// Per-source category preferences and the categories they leave out.
import type { AppData } from "./state/store";
import type { Category } from "../catalog/types";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { appStore } from "./state/store";
import { accountKey } from "../catalog/accountKey";
import { isAdultCategory } from "./adultText";
import type { CategoryPrefs, CategoryState } from "./types";

export type { CategoryPrefs, CategoryState } from "./types";

export type CategoryKind = "live" | "movies" | "series";

export const emptyCategoryPrefs: CategoryPrefs = Object.freeze({
  states: Object.freeze({}) as CategoryPrefs["states"],
  order: Object.freeze([]) as unknown as string[],
  at: 0,
});

type KeyState = Pick<AppData, "source" | "profiles" | "activeProfileId">;

/** Xtream accounts key by account so every device of the household shares them. */
export function categoryPrefsKey(
  kind: CategoryKind,
  state: KeyState = appStore.getState(),
): string {
  const subscription = activeXtreamSubscription(state);
  if (subscription) return `${accountKey(subscription)}|${kind}`;
  return `${state.source ?? "none"}|${kind}`;
}

function storedState(prefs: CategoryPrefs, id: string): CategoryState | undefined {
  return Object.hasOwn(prefs.states, id) ? prefs.states[id] : undefined;
}

/** The state of a category as displayed. */
export function categoryState(
  category: Pick<Category, "category_id" | "category_name">,
  prefs: CategoryPrefs,
  codeSet: boolean,
  kids: boolean,
): CategoryState {
  const id = String(category.category_id);
  const stored = storedState(prefs, id);
  if (kids) {
    return stored === "locked" || isAdultCategory(category) ? "hidden" : (stored ?? "shown");
  }
  const state = stored ?? (codeSet && isAdultCategory(category) ? "locked" : "shown");
  return state === "locked" && !codeSet ? "shown" : state;
}

export function hiddenCategoryIds(
  categories: readonly Pick<Category, "category_id" | "category_name">[],
  prefs: CategoryPrefs,
  codeSet: boolean,
  unlocked: boolean,
  kids: boolean,
): Set<string> {
  const hidden = new Set<string>();
  for (const category of categories) {
    const state = categoryState(category, prefs, codeSet, kids);
    if (state === "hidden" || (state === "locked" && !unlocked))
      hidden.add(String(category.category_id));
  }
  return hidden;
}

/** Categories in the user's order; the others after them, in the order given. Stable. */
export function sortCategoriesByPrefs<C extends Pick<Category, "category_id">>(
  categories: readonly C[],
  prefs: CategoryPrefs,
): C[] {
  if (prefs.order.length === 0) return categories.slice();
  const rank = new Map<string, number>();
  prefs.order.forEach((id, index) => {
    if (!rank.has(id)) rank.set(id, index);
  });
  const after = prefs.order.length;
  const ranked = categories.map((category, index) => ({
    category,
    rank: rank.get(String(category.category_id)) ?? after + index,
    index,
  }));
  ranked.sort((a, b) => a.rank - b.rank || a.index - b.index);
  return ranked.map((entry) => entry.category);
}

/** The stored prefs of a kind for the current source, or the empty ones. */
export function prefsOf(
  kind: CategoryKind,
  state: KeyState & Pick<AppData, "categoryPrefs"> = appStore.getState(),
): CategoryPrefs {
  const key = categoryPrefsKey(kind, state);
  return Object.hasOwn(state.categoryPrefs, key) ? state.categoryPrefs[key] : emptyCategoryPrefs;
}
