// Version groups as plain values by item position, so that groups built on different
// objects (on either side of the worker) can be compared.
import type { CatalogVersionGroups } from "../packParcel";
import type { MovieVersionGroups, SeriesVersionGroups } from "../../versionGroups";
import type { Movie, Series } from "../../types";

export function describeMovieGroups(films: readonly Movie[], groups: MovieVersionGroups<Movie>) {
  return {
    versions: films.map((film) => {
      const v = groups.version.get(film);
      if (!v) return "missing";
      return {
        key: v.group.key,
        order: v.group.versions.map((o) => o.index),
        tags: v.tags,
        score: v.score,
        index: v.index,
        title: v.title,
        year: v.year,
      };
    }),
    byId: [...groups.byId].map(([id, group]) => [id, group.versions.map((o) => o.index)]),
  };
}

export function describeSeriesGroups(list: readonly Series[], groups: SeriesVersionGroups<Series>) {
  return [...groups.byId].map(([id, v]) => ({
    id,
    key: v.group.key,
    order: v.group.versions.map((o) => o.index),
    tags: v.tags,
    score: v.score,
    index: v.index,
    same: list[v.index] === v.series,
  }));
}

export function describeGroups(
  kind: string,
  items: readonly unknown[],
  groups: CatalogVersionGroups | undefined,
) {
  if (!groups) return undefined;
  return kind === "movies"
    ? describeMovieGroups(items as Movie[], groups as MovieVersionGroups<Movie>)
    : describeSeriesGroups(items as Series[], groups as SeriesVersionGroups<Series>);
}
