// One pass that files the items of a film or series list into version groups
// by "t:<id>" or "n:<title key>|<year>", then merges n-groups into the
// t-group they are linked to. It can run to the end at once or in steps, so
// that a large list never holds the interface thread long.

import type { CategoryShape } from "./catalogShapes";
import { versionScore } from "./versionScore";
import { readTitle } from "./titleParse";
import { categoryTags, mergeTitleTags } from "./titleTags";
import { emptyTitleTags, type TitleTags, type VersionTags } from "./titleTagWords";

export interface VersionGroup<V> {
  /** A version key, or null for an item that has none. */
  key: string | null;
  /** Highest score first, then list order. */
  versions: V[];
}

interface BaseVersion<V> {
  tags: VersionTags;
  score: number;
  group: VersionGroup<V>;
  index: number;
}

/** What the engine needs to know about one kind of item. */
interface GroupingKind<T, V extends BaseVersion<V>> {
  year(item: T): number | undefined;
  /** The work's The Movie Database id as a number, 0 for none. */
  tmdbId(item: T): number;
  name(item: T): unknown;
  category(item: T): unknown;
  /** Makes the version; a new `group` gets its versions list only once this returns. */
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

interface GroupingRun {
  /** Files up to `count` more items; true once every item is filed and the groups are final. */
  step(count: number): boolean;
  /** Files up to `count` more of the items the list holds now, and nothing else: it may grow. */
  file(count: number): void;
}

const NO_LINK = 0;
const AMBIGUOUS = -1;
const NO_TAGS: TitleTags = emptyTitleTags();
const NO_VERSIONS: never[] = [];

/** One "n:<title key>|<year>" of items without an id: their group and the id it is linked to. */
interface NameSlot<V> {
  group: VersionGroup<V> | undefined;
  /** The linked The Movie Database id, NO_LINK or AMBIGUOUS. */
  link: number;
}

const NAME_BITS = 1 << 16;

/** A number below NAME_BITS from a title key (not empty) and a year. */
function fingerprint(title: string, year: number): number {
  const n = title.length;
  let h = Math.imul(n, 0x9e3779b1) ^ Math.imul(year, 0x27d4eb2f);
  h = Math.imul(h ^ title.charCodeAt(0), 0x85ebca6b);
  h = Math.imul(h ^ title.charCodeAt(n >>> 1), 0xc2b2ae35);
  h = Math.imul(h ^ title.charCodeAt(n - 1), 0x85ebca6b);
  return (h ^ (h >>> 15)) & (NAME_BITS - 1);
}

const byScore = <V extends BaseVersion<V>>(a: V, b: V) => b.score - a.score || a.index - b.index;

/** Highest score first, then list order; most groups are a few versions, sorted in place by hand. */
function orderVersions<V extends BaseVersion<V>>(versions: V[]): void {
  const n = versions.length;
  if (n > 8) {
    versions.sort(byScore);
    return;
  }
  for (let i = 1; i < n; i++) {
    const v = versions[i];
    let j = i - 1;
    while (j >= 0 && byScore(versions[j], v) > 0) {
      versions[j + 1] = versions[j];
      j--;
    }
    versions[j + 1] = v;
  }
}

export function startGrouping<T, V extends BaseVersion<V>>(
  items: readonly T[],
  categories: readonly CategoryShape[],
  kind: GroupingKind<T, V>,
): GroupingRun {
  const categoryFound = new Map<string, TitleTags>();
  for (const c of categories)
    categoryFound.set(String(c.category_id), categoryTags(c.category_name));
  const byTmdb = new Map<number, VersionGroup<V>>();
  // N-keys by year, then by title key: no composite text is built or hashed per item.
  const byName = new Map<number, Map<string, NameSlot<V>>>();
  // Title key, year and id of each item that has all three, in list order. They are
  // matched against the n-keys of items without an id only once every item is filed:
  // most items have an id, and their n-keys then need no lookup while filing.
  const linkTitles: string[] = [];
  const linkYears: number[] = [];
  const linkIds: number[] = [];
  let linkCount = -1;
  let resolved = 0;
  // Slots in the order they were first linked.
  const linked: NameSlot<V>[] = [];
  // Groups that hold more than one version and so need ordering.
  const several: VersionGroup<V>[] = [];
  const dropped = new Set<VersionGroup<V>>();
  let next = 0;
  let merged = 0;
  let sorted = 0;
  // Films of one category tend to come together.
  let lastCategory: unknown = undefined;
  let lastFound = NO_TAGS;

  // A bit per fingerprint of the n-keys in `byName`: most links then need no lookup.
  const nameBits = new Uint8Array(NAME_BITS >>> 3);

  const slotOf = (title: string, year: number, create: boolean): NameSlot<V> | undefined => {
    let titles = byName.get(year);
    let slot = titles?.get(title);
    if (slot === undefined && create) {
      slot = { group: undefined, link: NO_LINK };
      if (titles === undefined) byName.set(year, (titles = new Map()));
      titles.set(title, slot);
      const bit = fingerprint(title, year);
      nameBits[bit >>> 3] |= 1 << (bit & 7);
    }
    return slot;
  };

  const file = (i: number) => {
    const item = items[i];
    const knownYear = kind.year(item);
    const reading = readTitle(kind.name(item), knownYear);
    const category = kind.category(item);
    if (category !== lastCategory) {
      lastCategory = category;
      lastFound =
        (category === undefined || category === null
          ? undefined
          : categoryFound.get(String(category))) ?? NO_TAGS;
    }
    const tags = mergeTitleTags(reading.found, lastFound);
    const title = reading.key;
    const year = knownYear ?? reading.year;
    const id = kind.tmdbId(item);
    let slot: NameSlot<V> | undefined;
    let group: VersionGroup<V> | undefined;
    if (id !== 0) {
      if (title && year !== undefined) {
        linkTitles.push(title);
        linkYears.push(year);
        linkIds.push(id);
      }
      group = byTmdb.get(id);
    } else if (title && year !== undefined) {
      slot = slotOf(title, year, true)!;
      group = slot.group;
    }
    const fresh = group === undefined;
    if (group === undefined) {
      const key = id !== 0 ? "t:" + id : slot !== undefined ? "n:" + title + "|" + year : null;
      // Its versions are set below: most groups hold one version, in a list of one.
      group = { key, versions: NO_VERSIONS };
      if (id !== 0) byTmdb.set(id, group);
      else if (slot !== undefined) slot.group = group;
    }
    const version = kind.version(item, tags, versionScore(tags), group, i, title, year);
    if (fresh) group.versions = [version];
    else if (group.versions.push(version) === 2) several.push(group);
    kind.filed(version);
  };

  // An n-key is linked to the id of the items that share it; to two ids, it is ambiguous.
  const resolve = (k: number) => {
    const bit = fingerprint(linkTitles[k], linkYears[k]);
    if ((nameBits[bit >>> 3] & (1 << (bit & 7))) === 0) return;
    const slot = slotOf(linkTitles[k], linkYears[k], false);
    if (slot === undefined) return;
    const id = linkIds[k];
    if (slot.link === NO_LINK) {
      slot.link = id;
      linked.push(slot);
    } else if (slot.link !== id) slot.link = AMBIGUOUS;
  };

  // Items without an id sit in their n-key group; move them into the one t-key group it is linked to.
  const merge = (slot: NameSlot<V>) => {
    if (slot.link === AMBIGUOUS) return;
    const from = slot.group;
    const into = byTmdb.get(slot.link);
    if (!from || !into) return;
    const before = into.versions.length;
    for (const v of from.versions) {
      v.group = into;
      into.versions.push(v);
      kind.moved(v, from);
    }
    if (before < 2 && into.versions.length >= 2) several.push(into);
    slot.group = undefined;
    dropped.add(from);
  };

  const order = (group: VersionGroup<V>) => {
    if (!dropped.has(group)) orderVersions(group.versions);
  };

  return {
    file(count) {
      for (let budget = count; next < items.length && budget > 0; budget--) file(next++);
    },
    step(count) {
      let budget = Math.max(1, count);
      for (; next < items.length && budget > 0; budget--) file(next++);
      if (next < items.length) return false;
      if (linkCount < 0) linkCount = linkIds.length;
      for (; resolved < linkCount && budget > 0; budget--) resolve(resolved++);
      if (resolved < linkCount) return false;
      for (; merged < linked.length && budget > 0; budget--) merge(linked[merged++]);
      if (merged < linked.length) return false;
      for (; sorted < several.length && budget > 0; budget--) order(several[sorted++]);
      return sorted >= several.length;
    },
  };
}
