// Test catalogues from the loopback provider's generator, as the provider would send them.
import { createCatalogue } from "../../../../tools/provider/index.js";
import type { Category } from "../../types";

interface RawCatalogue {
  live: Record<string, unknown>[];
  movies: Record<string, unknown>[];
  series: Record<string, unknown>[];
  liveCategories: Category[];
  movieCategories: Category[];
  seriesCategories: Category[];
}

export function rawCatalogue(sizes: { live?: number; movies?: number; series?: number }, seed = 4) {
  const c = createCatalogue({ seed, live: 0, movies: 0, series: 0, ...sizes });
  const list = (n: number, at: (i: number) => Record<string, unknown>) =>
    Array.from({ length: n }, (_, i) => at(i));
  return {
    live: list(c.sizes.live, (i) => c.liveStream(i)),
    movies: list(c.sizes.movies, (i) => c.movie(i)),
    series: list(c.sizes.series, (i) => c.series(i)),
    liveCategories: c.liveCategories as Category[],
    movieCategories: c.movieCategories as Category[],
    seriesCategories: c.seriesCategories as Category[],
  } satisfies RawCatalogue;
}

/** The list as a body in uneven chunks, one of them cutting a character in two. */
export function bodyChunks(value: unknown): Uint8Array[] {
  const bytes = new TextEncoder().encode(JSON.stringify(value));
  let cut = bytes.findIndex((b) => b >= 0xc0);
  if (cut < 0) cut = Math.floor(bytes.length / 2);
  else cut += 1;
  const chunks: Uint8Array[] = [];
  for (const [start, end] of [
    [0, cut],
    [cut, Math.floor((cut + bytes.length) / 2)],
    [Math.floor((cut + bytes.length) / 2), bytes.length],
  ])
    if (end > start) chunks.push(bytes.slice(start, end));
  return chunks;
}
