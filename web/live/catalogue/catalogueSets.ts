// The viewer's filters layered over the catalogue: which categories the view lists, which the
// panel offers, which leave the content, and the channels or posters that remain.
import { toChannelRows } from "../../catalog/channelRows";
import type { ChannelGroups } from "../../catalog/channelVariants";
import { languageHiddenCategoryIds } from "../../catalog/categoryLanguages";
import { filterCatalog, type CatalogFilter } from "../../catalog/filtering";
import { sortCatalog, sortedPositions, sortsCheaply } from "../../catalog/sorting";
import { titleTags } from "../../catalog/titleTags";
import type { Category, LiveStream, Movie, Series } from "../../catalog/types";
import type { MovieVersionGroups, SeriesVersionGroups } from "../../catalog/versionGroups";
import {
  collapseMovieVersions,
  collapseSeriesVersions,
  type CollapsedRows,
} from "../../catalog/versionRows";
import {
  categoryState,
  hiddenCategoryIds,
  sortCategoriesByPrefs,
  type CategoryPrefs,
} from "../../household/categoryPrefs";
import type { CatalogueKind } from "./catalogueKinds";
import { itemCategoryId } from "./catalogueKinds";
import { memoByInputs } from "./memoByInputs";

/** The places where versions are grouped into one row. Grouping applies in all of them. */
export const versionGroupingSelections: ReadonlySet<string> = new Set([
  "all",
  "category",
  "new",
  "favorites",
  "history",
  "search",
  "actor",
]);

export interface CatalogueInputs {
  kind: CatalogueKind;
  replay: boolean;
  selection: string | null;
  categories: readonly Category[];
  liveStreams: readonly LiveStream[];
  liveCategories: readonly Category[];
  prefs: CategoryPrefs;
  codeSet: boolean;
  unlocked: boolean;
  kids: boolean;
  contentLanguages: readonly string[] | null;
  unlabelled: boolean;
  allLanguages: boolean;
  filteredStreams: readonly LiveStream[];
  /** The groups of the whole live list once made; null while they are (or when not grouping). */
  liveGroups: ChannelGroups<LiveStream> | null;
  filteredItems: readonly (Movie | Series)[];
  groupQualities: boolean;
  sort: string;
  filter: CatalogFilter;
  movieGroups: MovieVersionGroups<Movie> | null;
  seriesGroups: SeriesVersionGroups<Series> | null;
}

export interface CatalogueSets {
  viewCategories: readonly Category[];
  blocked: ReadonlySet<string>;
  protectedIds: ReadonlySet<string>;
  languageIds: ReadonlySet<string>;
  otherLanguages: number;
  panelCategories: readonly Category[];
  out: ReadonlySet<string>;
  /** Null while the rows of "all" wait for the live list's groups. */
  channels: readonly LiveStream[] | null;
  posters: CollapsedRows<Movie | Series>;
  /** Items of the selection before the filter: tells an emptied list from an empty one. */
  unfiltered: number;
}

const hasCatchUp = (stream: LiveStream) => Number(stream.tv_archive) > 0;

function selectionGroup(selection: string | null): string {
  if (selection === null) return "all";
  return selection === "new" || selection === "favorites" || selection === "history"
    ? selection
    : "category";
}

const noRows: CollapsedRows<Movie | Series> = { items: [], members: new Map() };

const kept = new WeakMap<
  readonly (Movie | Series)[],
  { out: ReadonlySet<string>; list: readonly (Movie | Series)[] }
>();

/** The items outside the `out` categories: the same object for the same list and set. */
function withoutCategories(
  list: readonly (Movie | Series)[],
  out: ReadonlySet<string>,
): readonly (Movie | Series)[] {
  if (out.size === 0) return list;
  const hit = kept.get(list);
  if (hit?.out === out) return hit.list;
  const left = list.filter((item) => !out.has(itemCategoryId(item)));
  kept.set(list, { out, list: left });
  return left;
}

export function catalogueSets(input: CatalogueInputs): CatalogueSets {
  const { kind, replay, selection, prefs, codeSet, unlocked, kids } = input;
  const key = replay ? `${kind}:replay` : kind;

  const viewCategories = memoByInputs(
    `${key}:categories`,
    [input.categories, replay ? input.liveStreams : null],
    () => {
      if (!replay) return input.categories;
      const withArchive = new Set<string>();
      for (const stream of input.liveStreams)
        if (hasCatchUp(stream)) withArchive.add(itemCategoryId(stream));
      return input.categories.filter((c) => withArchive.has(String(c.category_id)));
    },
  );
  const blocked = memoByInputs(
    `${key}:blocked`,
    [input.categories, prefs, codeSet, unlocked, kids],
    () => hiddenCategoryIds(input.categories, prefs, codeSet, unlocked, kids),
  );
  const protectedIds = memoByInputs(
    `${key}:protected`,
    [input.categories, prefs, codeSet, kids],
    () => {
      const ids = new Set<string>();
      for (const c of input.categories)
        if (categoryState(c, prefs, codeSet, kids) === "locked") ids.add(String(c.category_id));
      return ids;
    },
  );
  const { languageIds, otherLanguages } = memoByInputs(
    `${key}:languages`,
    [viewCategories, input.contentLanguages, input.unlabelled, input.allLanguages],
    () => {
      const { contentLanguages, unlabelled, allLanguages } = input;
      const ids = languageHiddenCategoryIds(
        viewCategories,
        contentLanguages,
        unlabelled,
        allLanguages,
      );
      const other = !contentLanguages
        ? 0
        : allLanguages
          ? languageHiddenCategoryIds(viewCategories, contentLanguages, unlabelled, false).size
          : ids.size;
      return { languageIds: ids, otherLanguages: other };
    },
  );
  const panelCategories = memoByInputs(
    `${key}:panel`,
    [viewCategories, prefs, codeSet, kids, languageIds],
    () =>
      sortCategoriesByPrefs(viewCategories, prefs).filter(
        (c) =>
          categoryState(c, prefs, codeSet, kids) !== "hidden" &&
          !languageIds.has(String(c.category_id)),
      ),
  );
  const keepsLanguages = selection === "favorites" || selection === "history";
  const out = memoByInputs(`${key}:out`, [blocked, keepsLanguages ? null : languageIds], () => {
    if (keepsLanguages || languageIds.size === 0) return blocked;
    const ids = new Set(blocked);
    for (const id of languageIds) ids.add(id);
    return ids;
  });

  // "All" is made from the groups of the whole live list; grouping it in a render parses every
  // channel name, which over a long list holds the page for a second or more.
  const rowsWait =
    input.groupQualities && input.liveStreams.length > 0 && input.liveGroups === null;
  const channels =
    kind !== "live"
      ? []
      : memoByInputs(
          // "All" keeps a slot of its own: grouping every channel again after each visit to a
          // category costs seconds.
          selection === null ? `${key}:allRows` : `${key}:streams`,
          [
            input.filteredStreams,
            out,
            selection === null,
            input.groupQualities,
            input.liveStreams,
            selection === null ? input.liveGroups : null,
          ],
          () => {
            // The kept and watched replays are found among every channel of the view.
            const replayList = replay && (selection === "kept" || selection === "history");
            const from = replayList ? input.liveStreams : input.filteredStreams;
            const list = from.filter(
              (s) => (!replay || hasCatchUp(s)) && !out.has(itemCategoryId(s)),
            );
            if (selection !== null) return list;
            if (rowsWait) return null;
            const live = { liveStreams: input.liveStreams, liveCategories: input.liveCategories };
            return toChannelRows(list, live as never, input.groupQualities);
          },
        );

  const groups =
    kind === "movies" ? input.movieGroups : kind === "series" ? input.seriesGroups : null;
  const tags = memoByInputs(`${key}:tags`, [groups], () => (item: Movie | Series) => {
    if (groups && kind === "movies") {
      const found = (groups as MovieVersionGroups<Movie>).version.get(item as Movie);
      if (found) return found.tags;
    }
    if (groups && kind === "series") {
      const found = (groups as SeriesVersionGroups<Series>).byId.get((item as Series).series_id);
      if (found) return found.tags;
    }
    return titleTags(item.name);
  });
  const history = selection === "history";
  const { rows: posters, before: unfiltered } =
    kind === "live"
      ? { rows: noRows, before: 0 }
      : memoByInputs(
          `${key}:posters`,
          [input.filteredItems, out, history, input.sort, input.filter, tags, groups, selection],
          () => {
            // Leaving categories out of a sorted list gives the sorted list of what is left:
            // sorted first where that is a loop, each list stays the same object per order.
            const { filteredItems: all, sort } = input;
            const sortFirst = !history && sortsCheaply(all, sort);
            const sorted = sortFirst ? sortCatalog(all, sort) : undefined;
            let list = withoutCategories(sorted ?? all, out);
            if (!history && !sortFirst) list = sortCatalog(list, sort);
            const before = list.length;
            if (!history) list = filterCatalog(list, input.filter, tags);
            // The whole list in an order computed ahead folds by its positions.
            const positions = list === sorted ? sortedPositions(all, sort) : undefined;
            const order = positions === undefined ? undefined : { from: all, positions };
            const rows: CollapsedRows<Movie | Series> =
              groups && versionGroupingSelections.has(selectionGroup(selection))
                ? kind === "movies"
                  ? collapseMovieVersions(list, groups as MovieVersionGroups, order)
                  : collapseSeriesVersions(list, groups as SeriesVersionGroups, order)
                : { items: list.slice(), members: new Map() };
            return { rows, before };
          },
        );
  return {
    viewCategories,
    blocked,
    protectedIds,
    languageIds,
    otherLanguages,
    panelCategories,
    out,
    channels,
    posters,
    unfiltered,
  };
}
