// Packing a catalogue for the trip to the interface thread: the items as JSON slices, the
// version groups as typed arrays that the page rebuilds in one pass.
import { listOrders, type ListOrders } from "../sorting";
import type { Movie, Series } from "../types";
import type {
  MovieVersion,
  MovieVersionGroups,
  SeriesVersion,
  SeriesVersionGroups,
} from "../versionGroups";
import type { VersionTags } from "../titleTagWords";
import { INCOMPLETE_VERSIONS, SLICE_SIZE, VERSION_LANGUAGES } from "./constants";
import type { CatalogData, Parcel, ParcelGroups } from "./types";

export type CatalogVersionGroups = MovieVersionGroups<Movie> | SeriesVersionGroups<Series>;

/** JSON array texts of SLICE_SIZE consecutive items; none for an empty list. */
export function sliceItems(items: readonly unknown[]): string[] {
  const slices: string[] = [];
  for (let start = 0; start < items.length; start += SLICE_SIZE)
    slices.push(JSON.stringify(items.slice(start, start + SLICE_SIZE)));
  return slices;
}

const hdrCode = (tags: VersionTags) => (tags.hdr === "HDR" ? 1 : tags.hdr === "DV" ? 2 : 0);
const languageCode = (tags: VersionTags) =>
  tags.language ? VERSION_LANGUAGES.indexOf(tags.language) + 1 : 0;

/** Every series' version, found through the groups reachable from `byId`. */
function seriesVersions(groups: SeriesVersionGroups<Series>): Map<Series, SeriesVersion<Series>> {
  const versions = new Map<Series, SeriesVersion<Series>>();
  const seen = new Set<unknown>();
  for (const first of groups.byId.values()) {
    if (seen.has(first.group)) continue;
    seen.add(first.group);
    for (const version of first.group.versions) versions.set(version.series, version);
  }
  return versions;
}

export function packVersionGroups(data: CatalogData, groups: CatalogVersionGroups): ParcelGroups {
  const n = data.items.length;
  const packed: ParcelGroups = {
    group: new Int32Array(n),
    quality: new Uint8Array(n),
    hdr: new Uint8Array(n),
    language: new Uint8Array(n),
    keys: [],
  };
  // Each key has one group: looked up by the group, no key text is hashed.
  const keyIndex = new Map<object, number>();
  const keys: string[] = [];
  const film = data.kind === "movies";
  const titles: string[] = [];
  const years = film ? new Uint16Array(n) : undefined;
  const byItem: Map<unknown, MovieVersion<Movie> | SeriesVersion<Series>> = film
    ? (groups as MovieVersionGroups<Movie>).version
    : seriesVersions(groups as SeriesVersionGroups<Series>);

  for (let i = 0; i < n; i++) {
    const version = byItem.get(data.items[i]);
    if (!version) throw new Error(INCOMPLETE_VERSIONS);
    const group = version.group;
    const key = group.key;
    if (key === null) packed.group[i] = -1;
    else {
      let index = keyIndex.get(group);
      if (index === undefined) {
        index = keys.length;
        keys.push(key);
        keyIndex.set(group, index);
      }
      packed.group[i] = index;
    }
    packed.quality[i] = version.tags.quality;
    packed.hdr[i] = hdrCode(version.tags);
    packed.language[i] = languageCode(version.tags);
    if (years) {
      const movie = version as MovieVersion<Movie>;
      titles.push(movie.title);
      years[i] = movie.year ?? 0;
    }
  }
  // In slices, so that the page parses them a slice at a time.
  packed.keys = sliceItems(keys);
  if (years) {
    packed.years = years;
    packed.titles = sliceItems(titles);
  }
  return packed;
}

/** The parcel of a catalogue; `groups` for films and for a non-empty series list. */
export function packParcel(
  data: CatalogData,
  groups: CatalogVersionGroups | undefined,
  slices: string[] = sliceItems(data.items),
): Parcel {
  const parcel: Parcel = { kind: data.kind, categories: data.categories, slices };
  if (data.kind === "live") parcel.accountInfo = data.accountInfo;
  if (groups) parcel.groups = packVersionGroups(data, groups);
  return parcel;
}

/** Packed groups whose arrays are their own: the parcel's move to the page with its result. */
function copyOfGroups(groups: ParcelGroups): ParcelGroups {
  const copy = {
    ...groups,
    group: groups.group.slice(),
    quality: groups.quality.slice(),
    hdr: groups.hdr.slice(),
    language: groups.language.slice(),
  };
  if (groups.years) copy.years = groups.years.slice();
  return copy;
}

/**
 * The items' orders for a parcel with groups, in a worker only (on the page's thread they
 * would be one long task): put into its groups at once, or with `later` made after the result
 * is out, when the page shows the list meanwhile. `then` takes the groups with their orders
 * (none on the page's thread), for the text to save.
 */
export function orderParcel(
  data: CatalogData,
  parcel: Parcel,
  options: { mode?: string; later?: (step: () => ListOrders) => void },
  then?: (groups: ParcelGroups) => void,
): void {
  const { groups } = parcel;
  if (!groups) return;
  if (options.mode === "inline") return then?.(groups);
  const step = (packed: ParcelGroups): ListOrders => {
    const orders = listOrders(data.items);
    then?.({ ...packed, orders });
    return orders;
  };
  if (!options.later) groups.orders = step(groups);
  else {
    const kept = then ? copyOfGroups(groups) : groups;
    options.later(() => step(kept));
  }
}
