// Unpacking a parcel on the interface thread: a slice at a time, with a turn of the event
// loop between, and the version groups rebuilt in one pass from their typed arrays.
import type { LiveStream, Movie, Series } from "../types";
import { versionTagsOf } from "../titleTags";
import type {
  MovieVersion,
  MovieVersionGroups,
  SeriesVersion,
  SeriesVersionGroups,
  VersionGroup,
} from "../versionGroups";
import { versionScore } from "../versionScore";
import { INCOMPLETE_VERSIONS, VERSION_LANGUAGES } from "./constants";
import type { CatalogVersionGroups } from "./packParcel";
import type { CatalogData, Parcel, ParcelGroups } from "./types";
import type { ListOrders } from "../sorting";
import type { RowIndex } from "../versionRows";

export interface UnpackedCatalog {
  data: CatalogData;
  groups: CatalogVersionGroups | undefined;
  /** The items' orders, when the parcel came with them. */
  orders?: ListOrders;
  /** How the items fold into rows, with `groups`. */
  rows?: RowIndex;
}

export type Pause = () => Promise<void>;

export const zeroDelay: Pause = () => new Promise((resolve) => setTimeout(resolve, 0));

const HDR = [undefined, "HDR", "DV"] as const;

function tagsAt(packed: ParcelGroups, i: number) {
  const language = packed.language[i];
  return versionTagsOf(
    packed.quality[i],
    HDR[packed.hdr[i]],
    language > 0 ? VERSION_LANGUAGES[language - 1] : undefined,
  );
}

/**
 * Work between two pauses, in ms: well below a long task, with room for a collector pause. A
 * pause costs WebKit's page 5 to 10 ms, so much shorter runs would spend as much time paused.
 */
const PACE_MS = 20;

/** Tells a loop when its slice of time is up; checks the clock every 256 steps. */
function pacer(pause: Pause) {
  let until = performance.now() + PACE_MS;
  let steps = 0;
  return {
    due: () => (++steps & 255) === 0 && performance.now() >= until,
    async rest() {
      await pause();
      until = performance.now() + PACE_MS;
    },
  };
}

async function byScore<V extends { score: number; index: number }>(
  groups: VersionGroup<V>[],
  pause: Pause,
) {
  const pace = pacer(pause);
  for (const group of groups) {
    if (group.versions.length > 1)
      group.versions.sort((a, b) => b.score - a.score || a.index - b.index);
    if (pace.due()) await pace.rest();
  }
}

/** The entries of JSON array texts one after the other, each text parsed when first needed. */
function entriesOf<T>(texts: readonly string[] = []) {
  let chunk: T[] = [];
  let at = 0;
  let next = 0;
  return (): T | undefined => {
    while (at >= chunk.length) {
      if (next >= texts.length) return undefined;
      chunk = JSON.parse(texts[next++]) as T[];
      at = 0;
    }
    return chunk[at++];
  };
}

/** The keyed groups by index, made as the items first name them (keys come in that order). */
function keyedGroups<V>(keys: readonly string[]) {
  const groups: VersionGroup<V>[] = [];
  const nextKey = entriesOf<string>(keys);
  const at = (index: number): VersionGroup<V> => {
    while (groups.length <= index) {
      const key = nextKey();
      if (key === undefined) throw new Error(INCOMPLETE_VERSIONS);
      groups.push({ key, versions: [] });
    }
    return groups[index];
  };
  return { groups, at };
}

/** Each keyed group's number of versions. */
function sizesOf(groups: readonly VersionGroup<unknown>[]): Int32Array {
  const size = new Int32Array(groups.length);
  for (let g = 0; g < groups.length; g++) size[g] = groups[g].versions.length;
  return size;
}

async function movieGroups(
  films: Movie[],
  packed: ParcelGroups,
  pause: Pause,
): Promise<{ groups: MovieVersionGroups<Movie>; rows: RowIndex }> {
  const keyed = keyedGroups<MovieVersion<Movie>>(packed.keys);
  const nextTitle = entriesOf<string>(packed.titles);
  const years = packed.years ?? new Uint16Array(films.length);
  const result: MovieVersionGroups<Movie> = { version: new Map(), byId: new Map() };
  const score = new Float64Array(films.length);
  const pace = pacer(pause);
  for (let i = 0; i < films.length; i++) {
    const at = packed.group[i];
    const group: VersionGroup<MovieVersion<Movie>> =
      at >= 0 ? keyed.at(at) : { key: null, versions: [] };
    const tags = tagsAt(packed, i);
    const movie = films[i];
    score[i] = versionScore(tags);
    const version: MovieVersion<Movie> = {
      movie,
      tags,
      score: score[i],
      group,
      index: i,
      title: nextTitle()!,
      year: years[i] === 0 ? undefined : years[i],
    };
    group.versions.push(version);
    result.version.set(movie, version);
    if (!result.byId.has(movie.stream_id)) result.byId.set(movie.stream_id, group);
    if (pace.due()) await pace.rest();
  }
  await byScore(keyed.groups, pause);
  return { groups: result, rows: { group: packed.group, score, size: sizesOf(keyed.groups) } };
}

async function seriesGroups(
  list: Series[],
  packed: ParcelGroups,
  pause: Pause,
): Promise<{ groups: SeriesVersionGroups<Series>; rows: RowIndex }> {
  const keyed = keyedGroups<SeriesVersion<Series>>(packed.keys);
  const result: SeriesVersionGroups<Series> = { byId: new Map() };
  // A series folds as the first one with its id does.
  const rowGroup = new Int32Array(list.length);
  const score = new Float64Array(list.length);
  const pace = pacer(pause);
  for (let i = 0; i < list.length; i++) {
    const at = packed.group[i];
    const group: VersionGroup<SeriesVersion<Series>> =
      at >= 0 ? keyed.at(at) : { key: null, versions: [] };
    const tags = tagsAt(packed, i);
    const series = list[i];
    const version: SeriesVersion<Series> = {
      series,
      tags,
      score: versionScore(tags),
      group,
      index: i,
    };
    group.versions.push(version);
    const first = result.byId.get(series.series_id);
    if (!first) result.byId.set(series.series_id, version);
    rowGroup[i] = first ? rowGroup[first.index] : at;
    score[i] = first ? first.score : version.score;
    if (pace.due()) await pace.rest();
  }
  await byScore(keyed.groups, pause);
  return { groups: result, rows: { group: rowGroup, score, size: sizesOf(keyed.groups) } };
}

/** Reads a parcel's items a slice at a time, as the slices come, then rebuilds its groups. */
export interface ParcelReader {
  /** Parses one slice now, appending its items. */
  add(slice: string): void;
  /** Parses the slices still in the parcel, a turn of the event loop after each, and ends. */
  finish(parcel: Parcel, pause?: Pause): Promise<UnpackedCatalog>;
}

export function parcelReader(): ParcelReader {
  const items: unknown[] = [];
  const add = (slice: string) => {
    const part = JSON.parse(slice) as unknown[];
    for (let i = 0; i < part.length; i++) items.push(part[i]);
  };
  return {
    add,
    async finish(parcel, pause = zeroDelay) {
      for (const slice of parcel.slices) {
        add(slice);
        await pause();
      }
      return unpacked(parcel, items, pause);
    },
  };
}

async function unpacked(parcel: Parcel, items: unknown[], pause: Pause): Promise<UnpackedCatalog> {
  const categories = parcel.categories;
  // Every item needs its entry in the groups' arrays, and every entry its item.
  if (parcel.groups && parcel.groups.group.length !== items.length)
    throw new Error(INCOMPLETE_VERSIONS);
  if (parcel.kind === "live") {
    const data: CatalogData = {
      kind: "live",
      accountInfo: parcel.accountInfo ?? null,
      categories,
      items: items as LiveStream[],
    };
    return { data, groups: undefined };
  }
  const orders = parcel.groups?.orders;
  const indexes = orders ? { orders } : {};
  if (parcel.kind === "movies") {
    const films = items as Movie[];
    const made = parcel.groups ? await movieGroups(films, parcel.groups, pause) : undefined;
    const data: CatalogData = { kind: "movies", categories, items: films };
    return { data, groups: made?.groups, ...(made && { rows: made.rows }), ...indexes };
  }
  const list = items as Series[];
  const made = parcel.groups ? await seriesGroups(list, parcel.groups, pause) : undefined;
  const data: CatalogData = { kind: "series", categories, items: list };
  return { data, groups: made?.groups, ...(made && { rows: made.rows }), ...indexes };
}
