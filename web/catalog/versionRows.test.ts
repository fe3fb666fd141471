import { describe, expect, it } from "vitest";
import type { MovieShape, SeriesShape } from "./catalogShapes";
import { groupMovieVersions, groupSeriesVersions } from "./versionGroups";
import { versionLabel, versionLabels, versionTexts, versionTextsFor } from "./versionLabels";
import {
  collapseMovieVersions,
  collapseSeriesVersions,
  firstPerSeriesGroup,
  seriesGroupSummary,
  seriesVersionsOf,
  versionsProgress,
} from "./versionRows";

const film = (stream_id: number, name: string, category_id = "1"): MovieShape => ({
  stream_id,
  name,
  category_id,
});

describe("versionLabel(s)", () => {
  it.each([
    [{ quality: 4, hdr: "HDR", language: "fr" }, "fr", "4K HDR · VF"],
    [{ quality: 4, hdr: "HDR", language: "fr" }, "de", "4K HDR · FR"],
    [{ quality: 0, language: "vo" }, "en", "OV"],
    [{ quality: 0, language: "vo" }, "it", "VO"],
    [{ quality: 0, hdr: "DV" }, "fr", "DV"],
    [{ quality: 2 }, "fr", "720p"],
    [{ quality: 0 }, "fr", ""],
  ] as const)("%j in %s", (tags, locale, label) => {
    expect(versionLabel(tags, versionTextsFor(locale).languages)).toBe(label);
  });

  it("falls back to French texts", () => {
    expect(versionTextsFor("es")).toBe(versionTexts.fr);
    expect(versionTextsFor("__proto__")).toBe(versionTexts.fr);
  });

  const names: Record<string, string> = { "1": " Films ", "2": "Cinéma", "3": "" };
  const v = (quality: 0 | 2 | 4, category_id: string) => ({
    tags: { quality },
    movie: { category_id },
  });
  it.each([
    ["distinct tags stand", [v(4, "1"), v(2, "1")], ["4K", "720p"]],
    ["equal tags take the category", [v(4, "1"), v(4, "2")], ["4K · Films", "4K · Cinéma"]],
    [
      "still equal: numbered",
      [v(4, "1"), v(4, "1"), v(2, "1")],
      ["4K · Films · 1", "4K · Films · 2", "720p"],
    ],
    ["nothing to tell: Version n", [v(0, "3"), v(0, "3")], ["Version 1", "Version 2"]],
    ["no tags but categories", [v(0, "1"), v(0, "2")], ["Films", "Cinéma"]],
    ["unknown category", [v(0, "9"), v(0, "9"), v(0, "1")], ["Version 1", "Version 2", "Films"]],
  ])("%s", (_label, versions, labels) => {
    expect(versionLabels(versions, versionTexts.fr, (id) => names[id])).toEqual(labels);
  });

  it("numbers with the language's text", () => {
    expect(versionLabels([v(0, "3"), v(0, "3")], versionTexts.it, () => undefined)).toEqual([
      "Versione 1",
      "Versione 2",
    ]);
  });
});

describe("collapseMovieVersions", () => {
  const hd = film(1, "Le Voyage (2019) HD");
  const uhd = film(2, "Le Voyage (2019) 4K");
  const sd = film(3, "Le Voyage (2019) SD");
  const alone = film(4, "Autre (2019)");
  const keyless = film(5, "Le Voyage");
  const all = [hd, alone, uhd, sd, keyless];
  const groups = groupMovieVersions(all, []);

  it("puts a row at its group's first position, showing the best version in the list", () => {
    const rows = collapseMovieVersions(all, groups);
    expect(rows.items).toEqual([uhd, alone, keyless]);
    expect(rows.members.get(uhd)).toEqual([hd, uhd, sd]);
    expect(rows.members.size).toBe(1);
  });

  it("keeps equal scores on the earlier item and lists only members that are in the list", () => {
    const twin = film(6, "Le Voyage (2019) HD");
    const g = groupMovieVersions([hd, twin, uhd], []);
    expect(collapseMovieVersions([hd, twin], g).items).toEqual([hd]);
    // The group's other versions are outside this list: a plain row.
    const partial = collapseMovieVersions([twin], g);
    expect(partial.items).toEqual([twin]);
    expect(partial.members.size).toBe(0);
  });

  it("leaves items of another kind alone and caches per list and groups", () => {
    const series = { series_id: 1, name: "Le Voyage (2019) HD" };
    const mixed = [hd, series, uhd];
    const rows = collapseMovieVersions(mixed, groups);
    expect(rows.items).toEqual([uhd, series]);
    expect(collapseMovieVersions(mixed, groups)).toBe(rows);
    expect(collapseMovieVersions(mixed, groupMovieVersions([...all], []))).not.toBe(rows);
  });
});

describe("series helpers", () => {
  const a: SeriesShape = { series_id: 1, name: "Dark (2017) VOSTFR", category_id: "1" };
  const b: SeriesShape = { series_id: 2, name: "Dark (2017) 4K", category_id: "2" };
  const c: SeriesShape = { series_id: 3, name: "Solo" };
  const groups = groupSeriesVersions([a, b, c], []);

  it("collapses series and keeps the first entry per group", () => {
    expect(collapseSeriesVersions([a, c, b], groups).items).toEqual([b, c]);
    const entries = [{ s: a }, { s: c }, { s: b }, { s: undefined }];
    expect(firstPerSeriesGroup(entries, groups, (e) => e.s)).toEqual([
      entries[0],
      entries[1],
      entries[3],
    ]);
    expect(firstPerSeriesGroup(entries, undefined, (e) => e.s)).toBe(entries);
  });

  it("lists a series' versions", () => {
    expect(seriesVersionsOf(a, groups)!.map((v) => v.series)).toEqual([b, a]);
    expect(seriesVersionsOf(c, groups)!.map((v) => v.series)).toEqual([c]);
    expect(seriesVersionsOf({ series_id: 99 }, groups)).toBeUndefined();
  });

  it("summarises a group", () => {
    const started = new Map([
      [1, { id: 101, entry: { at: 5 } }],
      [2, { id: 201, entry: { at: 9 } }],
    ]);
    const news = new Map<number, "episode" | "season">([
      [1, "episode"],
      [2, "season"],
    ]);
    expect(seriesGroupSummary(a, groups, { started, news })).toEqual({
      id: 2,
      started: { id: 201, entry: { at: 9 } },
      news: "season",
      watched: false,
      count: 2,
      uhd: true,
    });
    const none = { started: new Map(), news: new Map() };
    expect(seriesGroupSummary(c, groups, { ...none, watched: (id) => id === 3 })).toEqual({
      id: 3,
      watched: true,
      count: 1,
      uhd: false,
    });
    expect(seriesGroupSummary(c, groups, none).watched).toBe(false);
  });
});

describe("film group progress", () => {
  it("takes the newest resume entry and any watched mark", () => {
    const x = film(1, "X (2000) HD");
    const y = film(2, "X (2000) 4K");
    const versions = groupMovieVersions([x, y], []).byId.get(1)!.versions;
    const resume = {
      "s1:movie:1": { at: 10, time: 60 },
      "s1:movie:2": { at: 20, time: 90 },
      "s2:movie:1": { at: 99, time: 1 },
    };
    expect(versionsProgress(versions, "s1", resume, {})).toEqual({
      position: resume["s1:movie:2"],
      watched: false,
    });
    expect(versionsProgress(versions, "s3", resume, { "s3:movie:1": 1 })).toEqual({
      watched: true,
    });
  });
});
