// Films filed into version groups as the catalogue worker does it while a saved
// copy is read at start: provider-shaped records (every field a provider sends,
// parsed from JSON text), a slice of 3,000 at a time, then the groups finished.
// It runs first, so that the grouping code is as cold as in a fresh worker.

import { createCatalogue } from "../../tools/provider/catalogue.js";
import type { CategoryShape, MovieShape } from "../../web/catalog/catalogShapes";
import { movieVersionGrouping } from "../../web/catalog/versionGroups";
import { SLICE_SIZE } from "../../web/catalog/worker/constants";
import { normalizeCategories, normalizeStreamsInPlace } from "../../web/catalog/xtream/lists";

export interface SavedFilms {
  films: MovieShape[];
  categories: CategoryShape[];
}

/** A saved copy's films and categories as the worker has them after parsing. */
export function savedFilms(count: number): SavedFilms {
  const catalogue = createCatalogue({
    seed: 7,
    movies: count,
    live: 1,
    series: 1,
  });
  const parts: string[] = [];
  for (let i = 0; i < count; i++) parts.push(JSON.stringify(catalogue.movie(i)));
  const films = JSON.parse(`[${parts.join(",")}]`) as MovieShape[];
  normalizeStreamsInPlace(films);
  const categories = normalizeCategories(JSON.parse(JSON.stringify(catalogue.movieCategories)));
  return { films, categories };
}

export interface Filing {
  ms: number;
  longestSlice: number;
  finish: number;
  works: number;
}

/** `movieVersionGrouping`, `file` per slice as the list grows, then `step(Infinity)` and `result()`. */
export function fileLikeTheWorker({ films, categories }: SavedFilms): Filing {
  const list: MovieShape[] = [];
  let longestSlice = 0;
  const start = performance.now();
  const run = movieVersionGrouping(list, categories);
  for (let at = 0; at < films.length; at += SLICE_SIZE) {
    const sliceStart = performance.now();
    const end = Math.min(films.length, at + SLICE_SIZE);
    for (let i = at; i < end; i++) list.push(films[i]);
    run.file(end - at);
    longestSlice = Math.max(longestSlice, performance.now() - sliceStart);
  }
  const finishStart = performance.now();
  run.step(Infinity);
  const groups = run.result();
  const now = performance.now();
  const keyed = new Set<object>();
  for (const g of groups.byId.values()) if (g.key !== null) keyed.add(g);
  return {
    ms: now - start,
    longestSlice,
    finish: now - finishStart,
    works: keyed.size,
  };
}
