// The selections of a catalogue list: everything, the favourites, the
// history, the new items, or one provider category.

import { addedTime } from "./releaseYear";
import { itemId, type CatalogItem } from "./sortingItem";
import { orderByKeys } from "./sortingOrder";

/** Items added within this many days are new. */
const NEW_ITEM_DAYS = 30;

/** Items added in the last `NEW_ITEM_DAYS` days, newest first. */
export function newItems<T extends CatalogItem>(
  list: readonly T[],
  nowMs: number = Date.now(),
): T[] {
  const from = nowMs / 1000 - NEW_ITEM_DAYS * 86_400;
  const found: T[] = [];
  const keys: number[] = [];
  for (const item of list) {
    const added = addedTime(item);
    if (added !== undefined && added >= from) {
      found.push(item);
      keys.push(added);
    }
  }
  return orderByKeys(keys).map((i) => found[i]);
}

interface SelectionIndex {
  byId: Map<unknown, CatalogItem>;
  byCategory: Map<string, CatalogItem[]>;
}

const indexes = new WeakMap<readonly CatalogItem[], SelectionIndex>();

function indexOf(list: readonly CatalogItem[]): SelectionIndex {
  let index = indexes.get(list);
  if (index) return index;
  index = { byId: new Map(), byCategory: new Map() };
  for (const item of list) {
    // A later item with the same id replaces the earlier one.
    index.byId.set(itemId(item), item);
    if (item.category_id === undefined || item.category_id === null) continue;
    const category = String(item.category_id);
    const items = index.byCategory.get(category);
    if (items) items.push(item);
    else index.byCategory.set(category, [item]);
  }
  indexes.set(list, index);
  return index;
}

function itemsOfIds<T extends CatalogItem>(list: readonly T[], ids: readonly unknown[]): T[] {
  const { byId } = indexOf(list);
  const out: T[] = [];
  for (const id of ids) {
    const item = byId.get(id);
    if (item) out.push(item as T);
  }
  return out;
}

/**
 * The items of a selection: null for all, "favorites", "history", "new", or a category id.
 * A category's items are a shared array of the list's index: callers must not change it.
 */
export function selectCatalogItems<T extends CatalogItem>(
  list: readonly T[],
  selection: string | number | null | undefined,
  favorites: readonly unknown[],
  history: readonly unknown[],
  nowMs: number = Date.now(),
): T[] {
  if (selection === null || selection === undefined) return list as T[];
  if (selection === "favorites") return itemsOfIds(list, favorites);
  if (selection === "history") return itemsOfIds(list, history);
  if (selection === "new") return newItems(list, nowMs);
  return (indexOf(list).byCategory.get(String(selection)) as T[] | undefined) ?? [];
}
