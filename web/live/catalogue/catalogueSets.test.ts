// The posters of a film view against the plain whole-list computation, with and without the
// orders computed ahead: same rows, same order, whichever path the page takes.
import { afterEach, describe, expect, it } from "vitest";
import { filterCatalog, noCatalogFilter, type CatalogFilter } from "../../catalog/filtering";
import { installListOrders, listOrders, sortKeys } from "../../catalog/sorting";
import { orderByKeys } from "../../catalog/sortingOrder";
import { titleTags } from "../../catalog/titleTags";
import type { Movie } from "../../catalog/types";
import { groupMovieVersions } from "../../catalog/versionGroups";
import { collapseMovieVersions, type CollapsedRows } from "../../catalog/versionRows";
import { rawCatalogue } from "../../catalog/worker/testing/catalogues";
import { normalizeStreams } from "../../catalog/xtream/lists";
import { emptyCategoryPrefs, type CategoryPrefs } from "../../household/categoryPrefs";
import { catalogueSets, type CatalogueInputs } from "./catalogueSets";
import { forgetMemoSlots } from "./memoByInputs";

afterEach(forgetMemoSlots);

const raw = rawCatalogue({ movies: 400 }, 7);
const categories = raw.movieCategories;

function films(): Movie[] {
  return normalizeStreams<Movie>(structuredClone(raw.movies));
}

function inputs(
  list: Movie[],
  sort: string,
  filter: CatalogFilter,
  prefs: CategoryPrefs,
): CatalogueInputs {
  return {
    kind: "movies",
    replay: false,
    selection: null,
    categories,
    liveStreams: [],
    liveCategories: [],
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
    movieGroups: groupMovieVersions(list, categories),
    seriesGroups: null,
  };
}

/** Leave out, sort, filter, fold: each step over the whole list, nothing cached ahead. */
function reference(list: Movie[], sort: string, filter: CatalogFilter, out: ReadonlySet<string>) {
  const kept = list.filter((f) => !out.has(String(f.category_id)));
  const sorted = sort === "provider" ? kept : orderByKeys(sortKeys(kept, sort)).map((i) => kept[i]);
  const groups = groupMovieVersions(list, categories);
  const tags = (f: Movie) => groups.version.get(f)?.tags ?? titleTags(f.name);
  return collapseMovieVersions(filterCatalog(sorted.slice(), filter, tags), groups);
}

const id = (f: Movie) => f.stream_id;

const hiding = (ids: string[]): CategoryPrefs => ({
  ...emptyCategoryPrefs,
  states: Object.fromEntries(ids.map((id) => [id, "hidden" as const])),
});

describe("the posters of a film view", () => {
  const hidden = [String(categories[0].category_id), String(categories[2].category_id)];
  it.each([
    ["nothing left out", emptyCategoryPrefs, noCatalogFilter],
    ["two categories left out", hiding(hidden), noCatalogFilter],
    ["a category left out and a filter", hiding(hidden.slice(1)), { rating: 6 } as CatalogFilter],
  ])("are the whole-list computation's, %s", (_, prefs, filter) => {
    const ahead = films();
    installListOrders(ahead, listOrders(ahead));
    const without = films();
    const out = catalogueSets(inputs(without, "provider", filter, prefs)).out;
    if (prefs !== emptyCategoryPrefs) expect(out.size).toBeGreaterThan(0);
    for (const sort of ["provider", "added", "release", "name", "rating"]) {
      const expected = reference(without, sort, filter, out);
      for (const list of [ahead, without]) {
        forgetMemoSlots();
        const { posters } = catalogueSets(inputs(list, sort, filter, prefs));
        const rows = posters as CollapsedRows<Movie>;
        expect(rows.items.map(id)).toEqual(expected.items.map(id));
        const members = ({ members }: CollapsedRows<Movie>) =>
          [...members].map(([f, all]) => [id(f), all.map(id)]);
        expect(members(rows)).toEqual(members(expected));
      }
      // Folded rows stand for several versions: the check covers them.
      expect(expected.members.size).toBeGreaterThan(0);
    }
  });
});
