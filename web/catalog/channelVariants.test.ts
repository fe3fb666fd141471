import { describe, expect, it } from "vitest";
import type { ChannelShape, LiveSource } from "./catalogShapes";
import { preferredVariant, rememberVariant } from "./channelChoice";
import {
  channelRowCategory,
  channelRowIndex,
  channelRowName,
  groupChannelRows,
  isChannelRows,
  rowContainsChannel,
  toChannelRows,
  variantCount,
} from "./channelRows";
import {
  cachedChannelGroups,
  categoryGroupKeys,
  channelById,
  channelGroupKey,
  channelGroups,
  channelGroupsInSlices,
  channelVariants,
  channelVariantsKnown,
  lowerVariant,
  variantLabel,
} from "./channelVariants";

const ch = (stream_id: number, name: string, category_id = "1"): ChannelShape => ({
  stream_id,
  name,
  category_id,
});

function source(
  channels: ChannelShape[],
  names: Record<string, string> = { "1": "FRANCE" },
  groupQualities?: boolean,
) {
  const liveCategories = Object.entries(names).map(([category_id, category_name]) => ({
    category_id,
    category_name,
  }));
  const live: LiveSource = { liveStreams: channels, liveCategories };
  if (groupQualities !== undefined) live.groupQualities = groupQualities;
  return live;
}

describe("groups and variants", () => {
  const hd = ch(1, "Canal Nord HD");
  const fhd = ch(2, "Canal Nord FHD");
  const uhd = ch(3, "Canal Nord 4K");
  const hevc = ch(4, "Canal Nord FHD HEVC");
  const sd = ch(5, "Canal Nord SD");
  const plain = ch(6, "Canal Nord");
  const other = ch(7, "Canal Sud HD");
  const live = source([hd, fhd, uhd, hevc, sd, plain, other]);

  it("orders variants 4K, FHD, FHD with extras, HD, unknown, SD", () => {
    expect(channelVariants(hd, live)).toEqual([uhd, fhd, hevc, hd, plain, sd]);
    expect(channelVariants(other, live)).toEqual([other]);
    expect(channelGroups(live.liveStreams, live.liveCategories)).toBe(
      channelGroups(live.liveStreams, live.liveCategories),
    );
  });

  it("steps down one variant at a time", () => {
    const chain: string[] = [];
    for (let c: ChannelShape | undefined = uhd; c; c = lowerVariant(c, live)) chain.push(c.name!);
    expect(chain).toEqual([
      "Canal Nord 4K",
      "Canal Nord FHD",
      "Canal Nord FHD HEVC",
      "Canal Nord HD",
      "Canal Nord",
      "Canal Nord SD",
    ]);
  });

  it("treats a channel missing from the live list as alone", () => {
    const stranger = ch(99, "Canal Nord HD");
    expect(channelVariants(stranger, live)).toEqual([stranger]);
    expect(lowerVariant(stranger, live)).toBeUndefined();
  });

  it.each([
    ["Canal Nord FHD HEVC", "FHD HEVC"],
    ["Canal Nord 4K", "4K"],
    ["Canal Nord HEVC", "HEVC"],
    ["Canal Nord", "Auto"],
  ])("labels %s as %s", (name, label) => {
    expect(variantLabel(ch(1, name), "Auto")).toBe(label);
  });

  it("keys categories per list, with #id for unknown ones", () => {
    const cats = [{ category_id: "1", category_name: "FRANCE HD" }];
    expect(categoryGroupKeys("1", cats)).toBe("france");
    expect(categoryGroupKeys("2", cats)).toBe("#2");
    expect(categoryGroupKeys(undefined, cats)).toBe("#");
    expect(channelGroupKey(hd, cats)).toBe("france\u0000canal nord");
  });

  it("does not merge a category named only HD with an unnamed one", () => {
    const l = source([ch(1, "A HD", "1"), ch(2, "A FHD", "2")], { "1": "HD", "2": "" });
    expect(channelVariants(l.liveStreams[0], l)).toHaveLength(1);
  });

  it("builds the same groups in slices, then serves them from the cache", async () => {
    const list = Array.from({ length: 600 }, (_, i) =>
      ch(i, `Chaine ${i % 150} ${["HD", "FHD", "4K", "SD"][i % 4]}`, String(1 + (i % 3))),
    );
    const cats = [1, 2, 3].map((i) => ({ category_id: String(i), category_name: `C${i} HD` }));
    let pauses = 0;
    const sliced = await channelGroupsInSlices(list, cats, {
      sliceMs: 0,
      pause: async () => void pauses++,
    });
    expect(pauses).toBeGreaterThan(0);
    expect([...sliced.groups]).toEqual([...channelGroups([...list], cats).groups]);
    expect(channelGroups(list, cats)).toBe(sliced);
  });

  it("finds a channel's variants without grouping the whole list, the same as the grouping", () => {
    // Categories whose names differ by a quality word share a key; an unknown id, one named
    // only HD and one without a name each stand alone.
    const names = { "1": "FRANCE HD", "2": "FRANCE FHD", "3": "HD", "4": "", "5": "SPORT" };
    const list = [
      ch(1, "Canal Nord HD", "1"),
      ch(2, "Canal Nord 4K", "2"),
      ch(3, "Canal Nord SD", "5"),
      ch(4, "Canal Nord FHD", "1"),
      ch(5, "A HD", "3"),
      ch(6, "A FHD", "4"),
      ch(7, "Canal Nord", "9"),
      ch(8, "Canal Nord HEVC", "9"),
      ch(9, "Canal Sud HD", "2"),
      ch(10, "Canal Nord HD", "1"),
    ];
    const piecemeal = source(list, names);
    const found = list.map((c) => channelVariants(c, piecemeal).map((v) => v.stream_id));
    expect(cachedChannelGroups(list, piecemeal.liveCategories)).toBeUndefined();
    expect(found).toEqual([
      [2, 4, 1, 10],
      [2, 4, 1, 10],
      [3],
      [2, 4, 1, 10],
      [5],
      [6],
      [7, 8],
      [7, 8],
      [9],
      [2, 4, 1, 10],
    ]);
    const whole = source([...list], names);
    channelGroups(whole.liveStreams, whole.liveCategories);
    expect(whole.liveStreams.map((c) => channelVariants(c, whole).map((v) => v.stream_id))).toEqual(
      found,
    );
    expect(channelVariants(ch(99, "Canal Nord HD", "1"), piecemeal)).toEqual([
      expect.objectContaining({ stream_id: 99 }),
    ]);
  });

  it("knows a channel's variants without reading names once its category's were read", () => {
    const names = { "1": "FRANCE HD", "2": "FRANCE FHD", "5": "SPORT" };
    const list = [ch(1, "Canal Nord HD", "1"), ch(2, "Canal Nord 4K", "2"), ch(3, "Foot", "5")];
    const live = source(list, names);
    expect(list.map((c) => channelVariantsKnown(c, live))).toEqual([false, false, false]);
    channelVariants(list[0], live);
    // Categories 1 and 2 share a key; 5 is still unread.
    expect(list.map((c) => channelVariantsKnown(c, live))).toEqual([true, true, false]);
    const whole = source([...list], names);
    channelGroups(whole.liveStreams, whole.liveCategories);
    expect(whole.liveStreams.every((c) => channelVariantsKnown(c, whole))).toBe(true);
  });

  it("finds channels by id, the later duplicate winning", () => {
    const dup = ch(1, "Doublon");
    expect(channelById(1, [hd, dup])).toBe(dup);
    expect(channelById(null, [hd])).toBeUndefined();
  });
});

describe("rows", () => {
  const hd = ch(1, "Canal Nord HD");
  const fhd = ch(2, "Canal Nord FHD");
  const uhd = ch(3, "Canal Nord 4K");
  const hevc = ch(4, "Canal Nord FHD HEVC");
  const other = ch(5, "Canal Sud");

  it("shows one row per channel with its count and plain name", () => {
    const live = source([hd, uhd, other, hevc, fhd]);
    const rows = groupChannelRows(live.liveStreams, live);
    expect(rows).toEqual([fhd, other]);
    expect(variantCount(rows, fhd)).toBe(4);
    expect(variantCount(rows, other)).toBe(1);
    expect(channelRowName(rows, fhd)).toBe("Canal Nord");
    expect(channelRowName(rows, other)).toBe("Canal Sud");
    expect(groupChannelRows(live.liveStreams, live)).toBe(rows);
    // Filed under the row list too.
    expect(groupChannelRows(rows, live)).toBe(rows);
  });

  it("returns the list itself when nothing groups", () => {
    const list = [hd, other];
    const live = source(list);
    expect(groupChannelRows(list, live)).toBe(list);
  });

  it("counts variants outside the current selection", () => {
    const live = source([hd, fhd, uhd, other]);
    const selection = [hd, other];
    const rows = groupChannelRows(selection, live);
    expect(rows).not.toBe(selection);
    expect(rows).toEqual([hd, other]);
    expect(variantCount(rows, hd)).toBe(3);
  });

  it("spans categories that differ by a quality word", () => {
    const a = ch(1, "Canal Nord HD", "1");
    const b = ch(2, "Canal Nord FHD", "2");
    const live = source([a, b], { "1": "FRANCE HD", "2": "FRANCE FHD" });
    const rows = groupChannelRows(live.liveStreams, live);
    expect(rows).toEqual([b]);
    const names = new Map([
      ["1", "FRANCE HD"],
      ["2", "FRANCE FHD"],
    ]);
    expect(channelRowCategory(rows, b, names, live)).toBe("FRANCE");
    expect(channelRowCategory([b], b, names, live)).toBe("FRANCE FHD");
  });

  it("recomputes when the live list changes", () => {
    const list = [hd, fhd];
    const rows = groupChannelRows(list, source(list));
    expect(groupChannelRows(list, source(list))).not.toBe(rows);
  });

  it("finds the row of a channel and the channels of a row", () => {
    const live = source([hd, fhd, uhd, other]);
    const rows = toChannelRows(live.liveStreams, live);
    expect(isChannelRows(rows)).toBe(true);
    expect(isChannelRows([...rows])).toBe(false);
    expect(channelRowIndex(rows, 2, live)).toBe(0);
    expect(channelRowIndex(rows, 3, live)).toBe(0);
    expect(channelRowIndex(rows, 5, live)).toBe(1);
    expect(channelRowIndex(rows, 42, live)).toBe(-1);
    expect(channelRowIndex(rows, undefined, live)).toBe(-1);
    expect(rowContainsChannel(rows, fhd, 3, live)).toBe(true);
    expect(rowContainsChannel(rows, fhd, 5, live)).toBe(false);
    expect(rowContainsChannel(rows, other, 5, live)).toBe(true);
    expect(rowContainsChannel(rows, other, 1, live)).toBe(false);
    expect(rowContainsChannel(rows, fhd, null, live)).toBe(false);
  });

  it("is the plain list when grouping is off", () => {
    const list = [hd, fhd, other];
    const live = source(list, undefined, false);
    const rows = toChannelRows(list, live);
    expect(rows).toBe(list);
    expect(isChannelRows(rows)).toBe(true);
    const shown = [fhd, other];
    expect(channelRowIndex(toChannelRows(shown, live), 1, live)).toBe(-1);
    expect(channelRowIndex(shown, 2, live)).toBe(0);
  });
});

describe("remembered variant", () => {
  it("plays the variant the user switched to, while grouping is on", () => {
    const hd = ch(11, "Canal Ouest HD");
    const fhd = ch(12, "Canal Ouest FHD");
    const live = source([hd, fhd]);
    const rows = toChannelRows(live.liveStreams, live);
    expect(rows).toEqual([fhd]);
    expect(preferredVariant(fhd, rows, live)).toBe(fhd);
    rememberVariant(hd, live);
    expect(preferredVariant(fhd, rows, live)).toBe(hd);
    expect(preferredVariant(fhd, rows, { ...live, groupQualities: false })).toBe(fhd);
    // Gone from the list: the row's own channel.
    const later = source([fhd]);
    expect(preferredVariant(fhd, toChannelRows(later.liveStreams, later), later)).toBe(fhd);
  });
});
