// Per-source category preferences and the categories they leave out.
import type { AppData } from "../app/state/store";
import type { Category } from "../catalog/types";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { appStore } from "../app/state/store";
import { accountKey } from "./accountKey";
import { isAdultText } from "./adultText";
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
    return stored === "locked" || isAdultText(category.category_name)
      ? "hidden"
      : (stored ?? "shown");
  }
  const state = stored ?? (codeSet && isAdultText(category.category_name) ? "locked" : "shown");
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
