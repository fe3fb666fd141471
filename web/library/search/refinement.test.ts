import { describe, expect, it } from "vitest";
import { channel } from "../../app/state/testing/resetStore";
import type { LiveStream } from "../../catalog/types";
import { foldQuery } from "./fold";
import { liveSearchIndex } from "./kindIndexes";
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
function naive(channels: readonly LiveStream[], query: string, ranks: Map<string, number>) {
  const index = liveSearchIndex(channels);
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
  it("a refined search equals a fresh one and the naive reference", () => {
    const rand = random(36);
    const channels = catalogue(rand, 3000);
    const indexes = { live: liveSearchIndex(channels) };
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
        const expected = naive(channels, query, ranks);
        const ids = refined.live.items.map((c) => c.stream_id);
        expect(ids, query).toEqual(fresh.live.items.map((c) => c.stream_id));
        expect(ids, query).toEqual(expected.ids);
        expect(refined.live.count, query).toBe(expected.count);
        previous = refined;
      }
    }
  });

  it("does not refine from a query it does not extend, nor across another index", () => {
    const channels = catalogue(random(7), 500);
    const other = catalogue(random(8), 500);
    const context = openContext();
    const first = runSearch({ live: liveSearchIndex(channels) }, "raka", context, null)!;
    const shorter = runSearch({ live: liveSearchIndex(channels) }, "ra", context, first)!;
    expect(shorter.live.count).toBe(
      runSearch({ live: liveSearchIndex(channels) }, "ra", context, null)!.live.count,
    );
    const moved = runSearch({ live: liveSearchIndex(other) }, "rakar", context, first)!;
    expect(moved.live.count).toBe(
      runSearch({ live: liveSearchIndex(other) }, "rakar", context, null)!.live.count,
    );
  });
});
