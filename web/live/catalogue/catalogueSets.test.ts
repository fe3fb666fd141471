// The posters of a film or series view against the plain whole-list computation, with and
// without what the catalogue job computes ahead (orders, row index): same rows, same order,
// whichever path the page takes.
import { afterEach, describe, expect, it } from "vitest";
import { filterCatalog, noCatalogFilter, type CatalogFilter } from "../../catalog/filtering";
import { installListOrders, sortKeys } from "../../catalog/sorting";
import { orderByKeys } from "../../catalog/sortingOrder";
import { titleTags } from "../../catalog/titleTags";
import type { Category, Movie, Series } from "../../catalog/types";
import {
  groupMovieVersions,
  groupSeriesVersions,
  type MovieVersionGroups,
  type SeriesVersionGroups,
} from "../../catalog/versionGroups";
import {
  collapseMovieVersions,
  collapseSeriesVersions,
  installRowIndex,
  type CollapsedRows,
} from "../../catalog/versionRows";
import { orderParcel, packParcel } from "../../catalog/worker/packParcel";
import { rawCatalogue } from "../../catalog/worker/testing/catalogues";
import { parcelReader } from "../../catalog/worker/unpackParcel";
import { normalizeStreams, parseSeriesList } from "../../catalog/xtream/lists";
import { emptyCategoryPrefs, type CategoryPrefs } from "../../household/categoryPrefs";
import { catalogueSets, type CatalogueInputs } from "./catalogueSets";
import { forgetMemoSlots } from "./memoByInputs";

afterEach(forgetMemoSlots);

type Kind = "movies" | "series";
type Item = Movie | Series;
type Groups = MovieVersionGroups<Movie> | SeriesVersionGroups<Series>;

const raw = rawCatalogue({ movies: 400, series: 300 }, 7);
const categoriesOf = (kind: Kind): Category[] =>
  kind === "movies" ? raw.movieCategories : raw.seriesCategories;

/**
 * A fresh copy of the list; the series list has an id twice, as providers send some, under
 * another series' name: the later one folds as the first one with its id.
 */
function itemsOf(kind: Kind): Item[] {
  if (kind === "movies") return normalizeStreams<Movie>(structuredClone(raw.movies));
  const list = parseSeriesList(structuredClone(raw.series));
  list.splice(5, 0, { ...structuredClone(list[40]), name: list[41].name });
  return list;
}

const groupsOf = (kind: Kind, list: Item[]): Groups =>
  kind === "movies"
    ? groupMovieVersions(list as Movie[], categoriesOf(kind))
    : groupSeriesVersions(list as Series[], categoriesOf(kind));

/** The list as the page gets it from a worker: through a parcel, with what came with it. */
async function viaParcel(kind: Kind) {
  const categories = categoriesOf(kind);
  const items = itemsOf(kind);
  const data = { kind, categories, items } as Parameters<typeof packParcel>[0];
  const parcel = packParcel(data, groupsOf(kind, items));
  orderParcel(data, parcel, {});
  const read = await parcelReader().finish(parcel, () => Promise.resolve());
  const list = read.data.items as Item[];
  installListOrders(list, read.orders!);
  installRowIndex(list, read.groups!, read.rows!);
  return { list, groups: read.groups! };
}

function inputs(
  kind: Kind,
  list: Item[],
  groups: Groups,
  sort: string,
  filter: CatalogFilter,
  prefs: CategoryPrefs,
): CatalogueInputs {
  return {
    kind,
    replay: false,
    selection: null,
    categories: categoriesOf(kind),
    liveStreams: [],
    liveCategories: [],
    liveGroups: null,
    prefs,
    codeSet: false,
    unlocked: false,
    kids: false,
    contentLanguages: null,
    unlabelled: false,
    allLanguages: false,
    filteredStreams: [],
    filteredItems: list,
    groupQualities: false,
    sort,
    filter,
    movieGroups: kind === "movies" ? (groups as MovieVersionGroups<Movie>) : null,
    seriesGroups: kind === "series" ? (groups as SeriesVersionGroups<Series>) : null,
  };
}

const categoryOf = (item: Item) => String(item.category_id);

/** Leave out, sort, filter, fold: each step over the whole list, nothing cached ahead. */
function reference(
  kind: Kind,
  list: Item[],
  sort: string,
  filter: CatalogFilter,
  out: ReadonlySet<string>,
): CollapsedRows<Item> {
  const kept = list.filter((item) => !out.has(categoryOf(item)));
  const sorted = sort === "provider" ? kept : orderByKeys(sortKeys(kept, sort)).map((i) => kept[i]);
  const groups = groupsOf(kind, list);
  const tags = (item: Item) =>
    kind === "movies"
      ? ((groups as MovieVersionGroups).version.get(item as Movie)?.tags ?? titleTags(item.name))
      : ((groups as SeriesVersionGroups).byId.get((item as Series).series_id)?.tags ??
        titleTags(item.name));
  const filtered = filterCatalog(sorted.slice(), filter, tags);
  return kind === "movies"
    ? collapseMovieVersions(filtered.slice(), groups as MovieVersionGroups)
    : collapseSeriesVersions(filtered.slice(), groups as SeriesVersionGroups);
}

const idOf = (item: Item) => ("stream_id" in item ? item.stream_id : item.series_id);
/** Rows by id; a list with one id twice tells them apart by their place in the list. */
const shape = (rows: CollapsedRows<Item>, list: Item[]) => ({
  items: rows.items.map((item) => [idOf(item), list.indexOf(item)]),
  members: [...rows.members].map(([item, all]) => [
    list.indexOf(item),
    all.map((m) => list.indexOf(m)),
  ]),
});

const hiding = (ids: string[]): CategoryPrefs => ({
  ...emptyCategoryPrefs,
  states: Object.fromEntries(ids.map((id) => [id, "hidden" as const])),
});

describe("the posters of a view", () => {
  const cases = (kind: Kind) => {
    const ids = categoriesOf(kind).map((c) => String(c.category_id));
    return [
      [kind, "nothing left out", emptyCategoryPrefs, noCatalogFilter],
      [kind, "two categories left out", hiding([ids[0], ids[2]]), noCatalogFilter],
      [kind, "a category left out and a filter", hiding([ids[2]]), { rating: 6 } as CatalogFilter],
      [kind, "a filter", emptyCategoryPrefs, { rating: 7 } as CatalogFilter],
    ] as const;
  };
  it.each([...cases("movies"), ...cases("series")])(
    "of %s are the whole-list computation's, %s",
    async (kind, _, prefs, filter) => {
      const ahead = await viaParcel(kind);
      const without = itemsOf(kind);
      const plainGroups = groupsOf(kind, without);
      const out = catalogueSets(inputs(kind, without, plainGroups, "provider", filter, prefs)).out;
      if (prefs !== emptyCategoryPrefs) expect(out.size).toBeGreaterThan(0);
      for (const sort of ["provider", "added", "release", "name", "rating"]) {
        const expected = shape(reference(kind, without, sort, filter, out), without);
        for (const [list, groups] of [
          [ahead.list, ahead.groups],
          [without, plainGroups],
        ] as const) {
          forgetMemoSlots();
          const { posters } = catalogueSets(inputs(kind, list, groups, sort, filter, prefs));
          // A page asks for one row's members, before anything names them all.
          const asked = posters.items.flatMap((item) => {
            const all = posters.members.get(item);
            return all ? [[list.indexOf(item), all.map((m) => list.indexOf(m))]] : [];
          });
          expect(asked).toEqual(expected.members);
          expect(shape(posters, list)).toEqual(expected);
        }
        // Folded rows stand for several versions: the check covers them.
        expect(expected.members.length).toBeGreaterThan(0);
      }
    },
  );
});
