// Times each sort order and each filter over 150,000 films, on a fresh list
// object each round so that keys are computed as the first time. Goal: each
// under 300 ms in headless Chromium. Figures only, never a pass or fail; the
// reference line (a plain sort of as many numbers) shows how busy the machine is.

import { filterCatalog, type CatalogFilter } from "../../web/catalog/filtering";
import { sortCatalog } from "../../web/catalog/sorting";
import { titleTags } from "../../web/catalog/titleTags";
import type { VersionTags } from "../../web/catalog/titleTagWords";
import type { Movie } from "../../web/catalog/types";
import { makeFilms } from "./catalogue";

export interface Figure {
  name: string;
  /** Milliseconds of each round. */
  rounds: number[];
}

const ORDERS = ["added", "release", "name", "rating"] as const;
const FILTERS: [string, CatalogFilter][] = [
  ["year 2019", { year: 2019 }],
  ["decade 2010s", { year: "2010s" }],
  ["older", { year: "older" }],
  ["rating 7", { rating: 7 }],
  ["4K only", { uhd: true }],
  ["version vostfr", { version: "vostfr" }],
  ["all four", { year: "2000s", rating: 6, uhd: true, version: "multi" }],
];

function time(run: () => unknown): number {
  const start = performance.now();
  run();
  return performance.now() - start;
}

export function runSortFilterBench(count = 150_000, rounds = 3): Figure[] {
  const films = makeFilms(count);
  // The catalogue page reads tags from the version groups, computed once with the catalogue.
  const tagMap = new Map<Movie, VersionTags>();
  for (const film of films) tagMap.set(film, titleTags(film.name));
  const tags = (film: Movie) => tagMap.get(film);
  const figures: Figure[] = [];
  // How fast this machine is right now: a plain numeric sort of as many values.
  const reference: Figure = { name: "reference number sort", rounds: [] };
  for (let r = 0; r < rounds; r++) {
    const values = films.map((f) => Number(f.added ?? 0));
    reference.rounds.push(time(() => values.sort((a, b) => a - b)));
  }
  figures.push(reference);
  for (const order of ORDERS) {
    const figure: Figure = { name: `sort ${order}`, rounds: [] };
    for (let r = 0; r < rounds; r++) {
      const list = films.slice();
      figure.rounds.push(time(() => sortCatalog(list, order)));
    }
    figures.push(figure);
  }
  for (const [name, filter] of FILTERS) {
    const figure: Figure = { name: `filter ${name}`, rounds: [] };
    for (let r = 0; r < rounds; r++) {
      const list = films.slice();
      figure.rounds.push(time(() => filterCatalog(list, filter, tags)));
    }
    figures.push(figure);
  }
  return figures;
}

export function formatFigures(figures: readonly Figure[]): string {
  return figures
    .map(({ name, rounds }) => {
      const worst = Math.max(...rounds);
      return `${name.padEnd(22)} ${rounds.map((ms) => ms.toFixed(1).padStart(8)).join("")}   worst ${worst.toFixed(1)} ms${worst > 300 ? "  (over 300 ms)" : ""}`;
    })
    .join("\n");
}
