import { describe, expect, it } from "vitest";
import { channel, movie, series } from "../../catalog/testing/records";
import type { Category, LiveStream, Movie, Series } from "../../catalog/types";
import { languageRank } from "../../catalog/versionChoice";
import { categoryIdOf, isAdultName, type ContentFilterContext } from "./filterContext";
import { foldQuery } from "./fold";
import {
  liveSearchIndexInSlices,
  movieSearchIndexInSlices,
  seriesSearchIndexInSlices,
  type LiveIndex,
} from "./kindIndexes";
import { matchTier, SEARCH_RESULT_MAX } from "./matching";
import { runSearch } from "./runSearch";
import { openContext } from "./testing";

// A small seeded generator, so that a failure repeats.
function random(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const SYLLABLES = ["ra", "ka", "é", "no", "li", "to", "œ", "ss", "ma", "de", "+", "ri", "an"];

function catalogue(rand: () => number, size: number): LiveStream[] {
  const word = () =>
    Array.from(
      { length: 1 + Math.floor(rand() * 3) },
      () => SYLLABLES[Math.floor(rand() * SYLLABLES.length)],
    ).join("");
  return Array.from({ length: size }, (_, i) =>
    channel(i + 1, String(Math.floor(rand() * 4)), {
      name: Array.from({ length: 1 + Math.floor(rand() * 3) }, word).join(rand() < 0.2 ? "-" : " "),
    }),
  );
}

/** Every hay tested, sorted with a comparator: the order the packed keys must give. */
function naive(index: LiveIndex, query: string, ranks: Map<string, number>) {
  const channels = index.entries;
  const folded = foldQuery(query);
  const words = folded.split(" ");
  const rows = index.hays.flatMap((hay, m) => {
    if (!words.every((w) => hay.includes(w))) return [];
    const key = index.keys[m];
    const rank = ranks.get(String(channels[m].category_id)) ?? 1;
    if (rank < 0) return [];
    return [{ m, tier: matchTier(key, hay, folded, words), rank, length: key.length }];
  });
  rows.sort((a, b) => a.tier - b.tier || a.rank - b.rank || a.length - b.length || a.m - b.m);
  return {
    count: rows.length,
    ids: rows.slice(0, SEARCH_RESULT_MAX).map((r) => channels[r.m].stream_id),
  };
}

describe("refined and fresh searches", () => {
  it("a refined search equals a fresh one and the naive reference", async () => {
    const rand = random(36);
    const channels = catalogue(rand, 3000);
    const indexes = { live: await liveSearchIndexInSlices(channels) };
    const ranks = new Map([
      ["0", 0],
      ["1", 2],
      ["3", 7],
    ]);
    const context = openContext({
      languageRank: { live: ranks, movies: new Map(), series: new Map() },
    });
    for (let round = 0; round < 60; round++) {
      let query =
        SYLLABLES[Math.floor(rand() * SYLLABLES.length)] +
        SYLLABLES[Math.floor(rand() * SYLLABLES.length)];
      let previous = runSearch(indexes, query, context, null);
      for (let step = 0; step < 4; step++) {
        query +=
          rand() < 0.3
            ? " " + SYLLABLES[Math.floor(rand() * SYLLABLES.length)]
            : SYLLABLES[Math.floor(rand() * SYLLABLES.length)];
        const refined = runSearch(indexes, query, context, previous)!;
        const fresh = runSearch(indexes, query, context, null)!;
        const expected = naive(indexes.live, query, ranks);
        const ids = refined.live.items.map((c) => c.stream_id);
        expect(ids, query).toEqual(fresh.live.items.map((c) => c.stream_id));
        expect(ids, query).toEqual(expected.ids);
        expect(refined.live.count, query).toBe(expected.count);
        previous = refined;
      }
    }
  });

  it("does not refine from a query it does not extend, nor across another index", async () => {
    const channels = catalogue(random(7), 500);
    const other = catalogue(random(8), 500);
    const context = openContext();
    const first = runSearch(
      { live: await liveSearchIndexInSlices(channels) },
      "raka",
      context,
      null,
    )!;
    const shorter = runSearch(
      { live: await liveSearchIndexInSlices(channels) },
      "ra",
      context,
      first,
    )!;
    expect(shorter.live.count).toBe(
      runSearch({ live: await liveSearchIndexInSlices(channels) }, "ra", context, null)!.live.count,
    );
    const moved = runSearch(
      { live: await liveSearchIndexInSlices(other) },
      "rakar",
      context,
      first,
    )!;
    expect(moved.live.count).toBe(
      runSearch({ live: await liveSearchIndexInSlices(other) }, "rakar", context, null)!.live.count,
    );
  });
});

// Films and series: versions across categories (ids as text and as numbers), language tags,
// adult titles, and a kids viewer with hidden categories and language ranks.
describe("films and series against the naive reference", () => {
  const TAGS = ["", " FR", " VOSTFR", " MULTI", " VO", " XXX"];
  const CATEGORIES = ["1", "2", "3", "4"];
  const categories: Category[] = CATEGORIES.map((id) => ({
    category_id: id,
    category_name: `Cat ${id}`,
  }));

  function titles(rand: () => number, size: number) {
    const pick = <T>(list: readonly T[]) => list[Math.floor(rand() * list.length)];
    const word = () => pick(SYLLABLES) + pick(SYLLABLES);
    return Array.from({ length: size }, (_, i) => {
      const title = `${word()} ${word()}`;
      // Ids near each other share a work, so that groups hold several versions.
      const category = pick(CATEGORIES);
      return {
        name: title + pick(TAGS),
        category_id: rand() < 0.3 ? Number(category) : category,
        tmdb: rand() < 0.5 ? String(Math.floor(i / 3)) : undefined,
      };
    });
  }

  type Row = { tier: number; rank: number; length: number; m: number; id: string | number };
  function naive<E>(
    index: { entries: readonly E[]; keys: readonly string[]; hays: readonly string[] },
    query: string,
    ranked: (entry: E) => { rank: number; id: string | number } | undefined,
  ) {
    const folded = foldQuery(query);
    const words = folded.split(" ");
    const rows: Row[] = [];
    index.hays.forEach((hay, m) => {
      if (!words.every((w) => hay.includes(w))) return;
      const found = ranked(index.entries[m]);
      if (!found) return;
      const key = index.keys[m];
      const tier = matchTier(key, hay, folded, words);
      rows.push({ tier, rank: Math.min(found.rank, 7), length: key.length, m, id: found.id });
    });
    rows.sort((a, b) => a.tier - b.tier || a.rank - b.rank || a.length - b.length || a.m - b.m);
    return { count: rows.length, ids: rows.slice(0, SEARCH_RESULT_MAX).map((r) => r.id) };
  }

  const sees =
    (context: ContentFilterContext, kind: "movies" | "series") => (item: Movie | Series) =>
      !context.out[kind].has(categoryIdOf(item)) && !(context.kids && isAdultName(item, false));

  it.each([
    ["an open viewer", false, []],
    ["a kids viewer with a hidden category", true, ["2"]],
  ])("%s", async (_name, kids, hidden) => {
    const rand = random(kids ? 91 : 90);
    const films: Movie[] = titles(rand, 2500).map((t, i) => movie(i + 1, "1", t as Partial<Movie>));
    const list: Series[] = titles(rand, 1500).map((t, i) =>
      series(i + 1, "1", t as Partial<Series>),
    );
    const none = new Set<string>();
    const context = openContext({
      kids,
      out: { live: none, movies: new Set(hidden), series: new Set(hidden) },
      languageRank: {
        live: new Map(),
        movies: new Map(),
        series: new Map([
          ["3", 0],
          ["4", 2],
        ]),
      },
    });
    const movieIndex = await movieSearchIndexInSlices(films, categories);
    const seriesIndex = await seriesSearchIndexInSlices(list, categories);
    const indexes = { movies: movieIndex, series: seriesIndex };
    const seesFilm = sees(context, "movies");
    const seesSeries = sees(context, "series");
    for (let round = 0; round < 25; round++) {
      let query = SYLLABLES[Math.floor(rand() * SYLLABLES.length)] + "a";
      let previous = runSearch(indexes, query, context, null);
      for (let step = 0; step < 3; step++) {
        const result = runSearch(indexes, query, context, previous)!;
        const films = naive(movieIndex, query, (versions) => {
          const allowed = versions.filter((v) => seesFilm(v.movie));
          if (allowed.length === 0) return undefined;
          const rank = Math.min(...allowed.map((v) => languageRank(v.tags.language, "fr")));
          const key = versions[0].group.key;
          return {
            rank,
            id: key !== null && allowed.length > 1 ? key : String(allowed[0].movie.stream_id),
          };
        });
        expect(
          result.movies.items.map((i) => i.id),
          query,
        ).toEqual(films.ids);
        expect(result.movies.count, query).toBe(films.count);
        const shows = naive(seriesIndex, query, (versions) => {
          const ranks = versions.map((v) =>
            seesSeries(v.series)
              ? (context.languageRank.series.get(categoryIdOf(v.series)) ?? 1)
              : -1,
          );
          const allowed = ranks.filter((r) => r >= 0);
          if (allowed.length === 0) return undefined;
          const rank = Math.min(...allowed);
          return { rank, id: versions[ranks.indexOf(rank)].series.series_id };
        });
        expect(
          result.series.items.map((s) => s.series_id),
          query,
        ).toEqual(shows.ids);
        expect(result.series.count, query).toBe(shows.count);
        previous = result;
        query += SYLLABLES[Math.floor(rand() * SYLLABLES.length)];
      }
    }
  });
});
