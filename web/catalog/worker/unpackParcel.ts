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
import { SLICE_SIZE, VERSION_LANGUAGES } from "./constants";
import type { CatalogVersionGroups } from "./packParcel";
import type { CatalogData, Parcel, ParcelGroups } from "./types";

export interface UnpackedCatalog {
  data: CatalogData;
  groups: CatalogVersionGroups | undefined;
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

function byScore<V extends { score: number; index: number }>(groups: VersionGroup<V>[]) {
  for (const group of groups)
    if (group.versions.length > 1)
      group.versions.sort((a, b) => b.score - a.score || a.index - b.index);
}

async function movieGroups(
  films: Movie[],
  packed: ParcelGroups,
  pause: Pause,
): Promise<MovieVersionGroups<Movie>> {
  const keyed: VersionGroup<MovieVersion<Movie>>[] = (JSON.parse(packed.keys) as string[]).map(
    (key) => ({ key, versions: [] }),
  );
  const titles = JSON.parse(packed.titles ?? "[]") as string[];
  const years = packed.years ?? new Uint16Array(films.length);
  const result: MovieVersionGroups<Movie> = { version: new Map(), byId: new Map() };
  for (let i = 0; i < films.length; i++) {
    const at = packed.group[i];
    const group: VersionGroup<MovieVersion<Movie>> =
      at >= 0 ? keyed[at] : { key: null, versions: [] };
    const tags = tagsAt(packed, i);
    const movie = films[i];
    const version: MovieVersion<Movie> = {
      movie,
      tags,
      score: versionScore(tags),
      group,
      index: i,
      title: titles[i],
      year: years[i] === 0 ? undefined : years[i],
    };
    group.versions.push(version);
    result.version.set(movie, version);
    if (!result.byId.has(movie.stream_id)) result.byId.set(movie.stream_id, group);
    if ((i + 1) % SLICE_SIZE === 0) await pause();
  }
  byScore(keyed);
  return result;
}

async function seriesGroups(
  list: Series[],
  packed: ParcelGroups,
  pause: Pause,
): Promise<SeriesVersionGroups<Series>> {
  const keyed: VersionGroup<SeriesVersion<Series>>[] = (JSON.parse(packed.keys) as string[]).map(
    (key) => ({ key, versions: [] }),
  );
  const result: SeriesVersionGroups<Series> = { byId: new Map() };
  for (let i = 0; i < list.length; i++) {
    const at = packed.group[i];
    const group: VersionGroup<SeriesVersion<Series>> =
      at >= 0 ? keyed[at] : { key: null, versions: [] };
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
    if (!result.byId.has(series.series_id)) result.byId.set(series.series_id, version);
    if ((i + 1) % SLICE_SIZE === 0) await pause();
  }
  byScore(keyed);
  return result;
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

export function unpackParcel(parcel: Parcel, pause: Pause = zeroDelay): Promise<UnpackedCatalog> {
  return parcelReader().finish(parcel, pause);
}

async function unpacked(parcel: Parcel, items: unknown[], pause: Pause): Promise<UnpackedCatalog> {
  const categories = parcel.categories;
  if (parcel.kind === "live") {
    const data: CatalogData = {
      kind: "live",
      accountInfo: parcel.accountInfo ?? null,
      categories,
      items: items as LiveStream[],
    };
    return { data, groups: undefined };
  }
  if (parcel.kind === "movies") {
    const films = items as Movie[];
    const groups = parcel.groups ? await movieGroups(films, parcel.groups, pause) : undefined;
    return { data: { kind: "movies", categories, items: films }, groups };
  }
  const list = items as Series[];
  const groups = parcel.groups ? await seriesGroups(list, parcel.groups, pause) : undefined;
  return { data: { kind: "series", categories, items: list }, groups };
}
