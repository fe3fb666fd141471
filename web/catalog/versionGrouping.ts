// One pass that files the items of a film or series list into version groups
// by "t:<id>" or "n:<title key>|<year>", then merges n-groups into the
// t-group they are linked to. It can run to the end at once or in steps, so
// that a large list never holds the interface thread long.

import type { CategoryShape } from "./catalogShapes";
import { versionScore } from "./versionScore";
import { categoryTags, mergeTitleTags, parseTitleFull } from "./titleTags";
import { emptyTitleTags, type TitleTags, type VersionTags } from "./titleTagWords";

export interface VersionGroup<V> {
  /** A version key, or null for an item that has none. */
  key: string | null;
  /** Highest score first, then list order. */
  versions: V[];
}

export interface BaseVersion<V> {
  tags: VersionTags;
  score: number;
  group: VersionGroup<V>;
  index: number;
}

/** What the engine needs to know about one kind of item. */
export interface GroupingKind<T, V extends BaseVersion<V>> {
  year(item: T): number | undefined;
  tmdbId(item: T): string | undefined;
  name(item: T): unknown;
  category(item: T): unknown;
  version(
    item: T,
    tags: VersionTags,
    score: number,
    group: VersionGroup<V>,
    index: number,
    titleKey: string,
    year: number | undefined,
  ): V;
  /** Called once per version, in list order, as it is filed. */
  filed(version: V): void;
  /** Called for a version moved from an n-key group into its t-key group. */
  moved(version: V, from: VersionGroup<V>): void;
}

export interface GroupingRun {
  /** Files up to `count` more items; true once every item is filed and the groups are final. */
  step(count: number): boolean;
  /** Files up to `count` more of the items the list holds now, and nothing else: it may grow. */
  file(count: number): void;
}

const AMBIGUOUS = "";
const NO_TAGS: TitleTags = emptyTitleTags();

export function startGrouping<T, V extends BaseVersion<V>>(
  items: readonly T[],
  categories: readonly CategoryShape[],
  kind: GroupingKind<T, V>,
): GroupingRun {
  const categoryFound = new Map<string, TitleTags>();
  for (const c of categories)
    categoryFound.set(String(c.category_id), categoryTags(c.category_name));
  const groups = new Map<string, VersionGroup<V>>();
  const links = new Map<string, string>(); // n-key → t-key, or AMBIGUOUS
  // Groups that hold more than one version and so need ordering.
  const several: VersionGroup<V>[] = [];
  const dropped = new Set<VersionGroup<V>>();
  let linkList: [string, string][] | undefined;
  let next = 0;
  let merged = 0;
  let sorted = 0;

  const file = (i: number) => {
    const item = items[i];
    const knownYear = kind.year(item);
    const parsed = parseTitleFull(kind.name(item), knownYear);
    const category = kind.category(item);
    const found =
      (category === undefined || category === null
        ? undefined
        : categoryFound.get(String(category))) ?? NO_TAGS;
    const tags = mergeTitleTags(parsed.found, found);
    const year = knownYear ?? parsed.year;
    const nKey = parsed.key && year !== undefined ? "n:" + parsed.key + "|" + year : undefined;
    const id = kind.tmdbId(item);
    const tKey = id !== undefined ? "t:" + id : undefined;
    if (nKey && tKey) {
      const linked = links.get(nKey);
      if (linked === undefined) links.set(nKey, tKey);
      else if (linked !== tKey) links.set(nKey, AMBIGUOUS);
    }
    const key = tKey ?? nKey;
    let group = key === undefined ? undefined : groups.get(key);
    if (!group) {
      group = { key: key ?? null, versions: [] };
      if (key !== undefined) groups.set(key, group);
    }
    const version = kind.version(item, tags, versionScore(tags), group, i, parsed.key, year);
    group.versions.push(version);
    if (group.versions.length === 2) several.push(group);
    kind.filed(version);
  };

  // Items without an id sit in their n-key group; move them into the one t-key group it is linked to.
  const merge = ([nKey, tKey]: [string, string]) => {
    if (tKey === AMBIGUOUS) return;
    const from = groups.get(nKey);
    const into = groups.get(tKey);
    if (!from || !into) return;
    const before = into.versions.length;
    for (const v of from.versions) {
      v.group = into;
      into.versions.push(v);
      kind.moved(v, from);
    }
    if (before < 2 && into.versions.length >= 2) several.push(into);
    groups.delete(nKey);
    dropped.add(from);
  };

  const order = (group: VersionGroup<V>) => {
    if (!dropped.has(group)) group.versions.sort((a, b) => b.score - a.score || a.index - b.index);
  };

  return {
    file(count) {
      for (let budget = count; next < items.length && budget > 0; budget--) file(next++);
    },
    step(count) {
      let budget = Math.max(1, count);
      for (; next < items.length && budget > 0; budget--) file(next++);
      if (next < items.length) return false;
      linkList ??= Array.from(links);
      for (; merged < linkList.length && budget > 0; budget--) merge(linkList[merged++]);
      if (merged < linkList.length) return false;
      for (; sorted < several.length && budget > 0; budget--) order(several[sorted++]);
      return sorted >= several.length;
    },
  };
}
