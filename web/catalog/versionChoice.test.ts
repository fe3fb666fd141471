import { describe, expect, it } from "vitest";
import type { MovieShape, SeriesShape } from "./catalogShapes";
import {
  chooseMovieVersion,
  chooseSeriesVersion,
  chooseVersion,
  languageRank,
  movieEntryKey,
  seriesEntryKey,
} from "./versionChoice";
import { groupMovieVersions, groupSeriesVersions } from "./versionGroups";

const DAY = 86_400_000;
const now = 1_700_000_000_000;

describe("languageRank", () => {
  it.each([
    ["fr", "fr", 0],
    [undefined, "fr", 2],
    ["vo", "fr", 4],
    ["de", "fr", 5],
    ["vo", "orig", 0],
    ["fr", "orig", 4],
    ["en", "en", 0],
    ["vostfr", "en", 4],
    ["multi", "es", 0],
    ["vo", undefined, 2],
  ] as const)("%s for %s", (language, audio, rank) => {
    expect(languageRank(language, audio)).toBe(rank);
  });
});

describe("chooseMovieVersion", () => {
  const vo: MovieShape = { stream_id: 1, name: "Le Voyage (2019) 4K VO", category_id: "1" };
  const fr: MovieShape = { stream_id: 2, name: "Le Voyage (2019) HD VF", category_id: "2" };
  const multi: MovieShape = { stream_id: 3, name: "Le Voyage (2019) MULTI", category_id: "3" };
  const versions = groupMovieVersions([vo, fr, multi], []).byId.get(1)!.versions;
  const choose = (context: Partial<Parameters<typeof chooseMovieVersion>[1]>) =>
    chooseMovieVersion(versions, { positionOf: () => undefined, audio: "fr", ...context })?.movie
      .stream_id;
  const startedOn = (id: number, at: number) => (m: MovieShape) =>
    m.stream_id === id ? { at } : undefined;

  it("prefers the viewer's language over a better score", () => {
    expect(versions[0].movie).toBe(vo);
    expect(choose({})).toBe(2);
    expect(choose({ audio: "orig" })).toBe(1);
    expect(choose({ audio: "de" })).toBe(3);
  });

  it("weighs the last start against the remembered choice", () => {
    const remembered = { id: 3, tags: "0.multi", at: now - 2 * DAY };
    expect(choose({ remembered, positionOf: startedOn(1, now - DAY) })).toBe(1);
    expect(
      choose({ remembered: { ...remembered, at: now }, positionOf: startedOn(1, now - DAY) }),
    ).toBe(3);
    expect(choose({ remembered })).toBe(3);
  });

  it("finds a remembered choice by its tags when the item has gone", () => {
    expect(choose({ remembered: { id: 999, tags: "4.vo", at: now } })).toBe(1);
    expect(choose({ remembered: { id: 999, tags: "1.de", at: now } })).toBe(2);
  });

  it("keeps to the versions of the row it was opened from", () => {
    expect(choose({ entry: [multi] })).toBe(3);
    // None of the entry's items are versions: all versions count.
    expect(choose({ entry: [{ ...fr, category_id: "9" }] })).toBe(2);
    expect(movieEntryKey({ stream_id: 4 })).toBe("4|");
  });

  it("chooses nothing from nothing", () => {
    expect(chooseVersion([], { idOf: () => 0, startedAt: () => undefined })).toBeUndefined();
  });
});

describe("chooseSeriesVersion", () => {
  const s = (series_id: number, name: string): SeriesShape => ({
    series_id,
    name,
    category_id: "1",
  });
  const list = [s(1, "Dark (2017) 4K"), s(2, "Dark (2017) VF"), s(3, "Dark (2017) VO")];
  const versions = groupSeriesVersions(list, []).byId.get(1)!.group.versions;
  const choose = (news: number[], history: number[]) =>
    chooseSeriesVersion(versions, {
      startedAt: () => undefined,
      news: new Set(news),
      history,
      audio: "orig",
    })?.series.series_id;

  it.each([
    ["news in history beats news alone", [2, 3], [3], 3],
    ["news alone beats history alone", [2], [3], 2],
    ["history order decides among followed", [], [3, 2], 3],
    ["nothing followed: language", [], [], 3],
  ])("%s", (_label, news, history, id) => {
    expect(choose(news, history)).toBe(id);
  });

  it("keys entries by id and category", () => {
    expect(seriesEntryKey(list[0])).toBe("1|1");
  });
});
