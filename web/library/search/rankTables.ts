// What ranking reads of every match, laid out flat per index: the category and language of
// each version by number. A short query matches tens of thousands of entries; reading these
// arrays in entry order costs far less than walking the catalogue objects behind them.
import type { SteppedRun } from "../../catalog/slices";
import type { VersionLanguage } from "../../catalog/titleTagWords";
import { adultNameTest, categoryIdOf } from "./filterContext";
import type { SearchIndex } from "./searchIndex";

/** How one kind's entries hold their versions. */
export interface RankTableKind<E> {
  /** Films and series are titles; channels are tested as categories for adult words. */
  isChannel: boolean;
  versionCount(entry: E): number;
  item(entry: E, at: number): { category_id?: unknown; name?: unknown };
  language?(entry: E, at: number): VersionLanguage | undefined;
}

export interface RankTable {
  /** The versions of entry m are firstVersion[m] up to firstVersion[m + 1]. */
  firstVersion: Int32Array;
  /** Per version, its category's number in `categoryIds`. */
  category: Int32Array;
  categoryIds: readonly string[];
  /** Per version, its language's number in `languages`. */
  language: Uint8Array;
  languages: readonly (VersionLanguage | undefined)[];
  /** Per version, 1 when its name is adult: tested while the index is built, not while a kids
   * viewer types. */
  adult: Uint8Array;
}

const tables = new WeakMap<SearchIndex, RankTable>();

export function rankTableBuild<E>(
  index: SearchIndex<E>,
  kind: RankTableKind<E>,
): SteppedRun<RankTable> {
  const { entries } = index;
  const firstVersion = new Int32Array(entries.length + 1);
  const categories: number[] = [];
  const languagesOf: number[] = [];
  const adult: number[] = [];
  const categoryIds: string[] = [];
  const categorySlots = new Map<unknown, number>();
  const languages: (VersionLanguage | undefined)[] = [];
  const languageSlots = new Map<VersionLanguage | undefined, number>();
  const slot = <K, V>(slots: Map<K, number>, list: V[], raw: K, value: () => V) => {
    let at = slots.get(raw);
    if (at === undefined) {
      at = list.push(value()) - 1;
      slots.set(raw, at);
    }
    return at;
  };
  let next = 0;
  let table: RankTable | undefined;
  const step = (count: number): boolean => {
    const end = Math.min(entries.length, next + count);
    for (; next < end; next++) {
      const entry = entries[next];
      firstVersion[next] = categories.length;
      const n = kind.versionCount(entry);
      for (let at = 0; at < n; at++) {
        const item = kind.item(entry, at);
        const language = kind.language?.(entry, at);
        adult.push(adultNameTest(item, kind.isChannel) ? 1 : 0);
        categories.push(
          slot(categorySlots, categoryIds, item.category_id, () => categoryIdOf(item)),
        );
        languagesOf.push(slot(languageSlots, languages, language, () => language));
      }
    }
    return next >= entries.length;
  };
  return {
    step,
    result() {
      if (table) return table;
      step(Infinity);
      firstVersion[entries.length] = categories.length;
      table = {
        firstVersion,
        category: Int32Array.from(categories),
        categoryIds,
        language: Uint8Array.from(languagesOf),
        languages,
        adult: Uint8Array.from(adult),
      };
      tables.set(index as SearchIndex, table);
      return table;
    },
  };
}

/** The index's table; built at once when the index was made without one. */
export function rankTableOf<E>(index: SearchIndex<E>, kind: RankTableKind<E>): RankTable {
  return tables.get(index as SearchIndex) ?? rankTableBuild(index, kind).result();
}

/** Per category number: -1 when it is left out, else its language rank (1 when unknown). */
export function categoryRankTable(
  table: RankTable,
  out: ReadonlySet<string>,
  ranks: ReadonlyMap<string, number>,
): Int8Array {
  const { categoryIds } = table;
  const rank = new Int8Array(categoryIds.length);
  for (let c = 0; c < categoryIds.length; c++) {
    const id = categoryIds[c];
    // Ranks are small; anything past 7 sorts as 7 anyway.
    rank[c] = out.has(id) ? -1 : Math.min(ranks.get(id) ?? 1, 127);
  }
  return rank;
}
