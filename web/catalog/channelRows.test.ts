import { describe, expect, it } from "vitest";
import type { ChannelShape, LiveSource } from "./catalogShapes";
import { groupChannelRows, variantCount } from "./channelRows";
import { cachedChannelGroups, channelGroups } from "./channelVariants";

// A varied live list: qualities, extras, compounds, names without a quality word, categories
// that differ by a quality word only, unknown categories and duplicate ids.
function fixture(seed: number) {
  let state = seed;
  const next = (n: number) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  const qualities = ["HD", "FHD", "4K", "SD", "", "UHD", "FULL HD", "720p", "hd"];
  const extras = ["", "", "", "HEVC", "H.265", "50 FPS", "RAW"];
  const categories = ["FRANCE HD", "FRANCE FHD", "SPORT", "SPORT 4K", "HD", "", "|FR| INFO"].map(
    (name, i) => ({ category_id: String(i + 1), category_name: name }),
  );
  const channels: ChannelShape[] = [];
  for (let i = 0; i < 3000; i++) {
    const name = [`Canal ${next(400)}`, qualities[next(9)], extras[next(7)]]
      .filter((w) => w)
      .join(" ");
    const id = next(40) === 0 ? next(i + 1) : 10_000 + i;
    channels.push({ stream_id: id, name, category_id: String(1 + next(8)) });
  }
  return { liveStreams: channels, liveCategories: categories } as LiveSource;
}

/** The rows and each row's count, read from the rows' own cache. */
function shape(rows: readonly ChannelShape[], list: readonly ChannelShape[]) {
  return {
    itself: rows === list,
    rows: [...rows],
    counts: rows.map((c) => variantCount(rows, c)),
  };
}

describe("rows from the live list's groups", () => {
  const lists: [string, (all: readonly ChannelShape[]) => ChannelShape[]][] = [
    ["the whole list", (all) => [...all]],
    ["some categories", (all) => all.filter((c) => c.category_id !== "2" && c.category_id !== "5")],
    ["every third channel", (all) => all.filter((_, i) => i % 3 === 0)],
    ["a reversed list", (all) => [...all].reverse()],
    ["one channel", (all) => [all[7]]],
    ["a channel the live list lacks", (all) => [...all.slice(0, 50), { ...all[3] }]],
  ];

  it.each(lists)("equal the rows grouped name by name, for %s", (_, pick) => {
    const live = fixture(7);
    const list = pick(live.liveStreams);
    // The first grouping reads the names (and groups the live list on the way).
    expect(cachedChannelGroups(live.liveStreams, live.liveCategories)).toBeUndefined();
    const byName = groupChannelRows(list, live);
    expect(cachedChannelGroups(live.liveStreams, live.liveCategories)).toBeDefined();
    const again = [...list];
    const byPosition = groupChannelRows(again, live);
    expect(shape(byPosition, again)).toEqual(shape(byName, list));
  });

  it("equal them too when the groups were made first", () => {
    const live = fixture(11);
    channelGroups(live.liveStreams, live.liveCategories);
    const list = live.liveStreams.filter((c) => c.category_id !== "4");
    const byPosition = groupChannelRows(list, live);
    const plain = fixture(11);
    const plainList = plain.liveStreams.filter((c) => c.category_id !== "4");
    const byName = groupChannelRows(plainList, plain);
    expect(shape(byPosition, list).counts).toEqual(shape(byName, plainList).counts);
    expect(byPosition.map((c) => c.stream_id)).toEqual(byName.map((c) => c.stream_id));
  });
});
