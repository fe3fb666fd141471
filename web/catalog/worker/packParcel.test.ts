import { describe, expect, it } from "vitest";
import type { Category, Movie, Series } from "../types";
import { groupMovieVersions, groupSeriesVersions } from "../versionGroups";
import { normalizeStreams, parseSeriesList } from "../xtream/lists";
import { INCOMPLETE_VERSIONS, SLICE_SIZE } from "./constants";
import { packParcel, packVersionGroups } from "./packParcel";
import { describeMovieGroups, describeSeriesGroups } from "./testing/describeGroups";
import { rawCatalogue } from "./testing/catalogues";
import type { CatalogData } from "./types";
import { parcelReader } from "./unpackParcel";

const noPause = () => Promise.resolve();
const films = (n: number) => {
  const raw = rawCatalogue({ movies: n });
  return { items: normalizeStreams<Movie>(raw.movies), categories: raw.movieCategories };
};

describe("parcel slices", () => {
  const S = SLICE_SIZE;
  it.each([
    [0, []],
    [1, [1]],
    [S, [S]],
    [S + 1, [S, 1]],
    [2 * S + 7, [S, S, 7]],
  ])("%i films give slices of %j items", async (count, sizes) => {
    const { items, categories } = films(count);
    const data: CatalogData = { kind: "movies", categories, items };
    const parcel = packParcel(data, groupMovieVersions(items, categories));
    expect(parcel.slices.map((s) => (JSON.parse(s) as unknown[]).length)).toEqual(sizes);
    expect(parcel.groups?.group).toHaveLength(count);
    expect(parcel.groups?.years).toHaveLength(count);
    const back = await parcelReader().finish(parcel, noPause);
    expect(back.data.items).toEqual(items);
  });

  it("gives no groups for live lists and empty series lists, keeping the account details", () => {
    const raw = rawCatalogue({ live: 20 });
    const live = packParcel(
      {
        kind: "live",
        accountInfo: null,
        categories: raw.liveCategories,
        items: normalizeStreams(raw.live),
      },
      undefined,
    );
    expect(live.groups).toBeUndefined();
    expect(live).toHaveProperty("accountInfo", null);
    const series = packParcel({ kind: "series", categories: [], items: [] }, undefined);
    expect(series).toEqual({ kind: "series", categories: [], slices: [] });
  });
});

describe("version groups through the parcel", () => {
  const categories: Category[] = [
    { category_id: "1", category_name: "FR| FILMS 4K" },
    { category_id: "2", category_name: "VOSTFR" },
  ];
  const small: Movie[] = [
    { stream_id: 1, name: "Dune (2021) 4K HDR", category_id: "1", tmdb: "438631" },
    { stream_id: 2, name: "Dune (2021) MULTI", category_id: "2" },
    { stream_id: 3, name: "Dune (2021) DV", category_id: "2", tmdb: "438631" },
    // No id and no year: a group of its own, without key.
    { stream_id: 4, name: "Sans date", category_id: "1" },
    { stream_id: 4, name: "Sans date", category_id: "2" },
    { stream_id: 5, name: "Arrival (2016) 720p", category_id: "1" },
  ];

  it("packs keys in order of appearance and −1 for groups without key", () => {
    const packed = packVersionGroups(
      { kind: "movies", categories, items: small },
      groupMovieVersions(small, categories),
    );
    expect(packed.keys.flatMap((t) => JSON.parse(t) as string[])).toEqual([
      "t:438631",
      "n:arrival|2016",
    ]);
    expect([...packed.group]).toEqual([0, 0, 0, -1, -1, 1]);
    expect([...packed.quality]).toEqual([4, 0, 0, 4, 0, 2]);
    expect([...packed.language]).toEqual([1, 3, 2, 1, 2, 1]);
    expect([...packed.hdr]).toEqual([1, 0, 2, 0, 0, 0]);
    expect([...packed.years!]).toEqual([2021, 2021, 2021, 0, 0, 2016]);
    expect(packed.titles!.flatMap((t) => JSON.parse(t) as string[])).toHaveLength(6);
  });

  it("rebuilds film groups equal to the grouping itself, keyless items each alone", async () => {
    const direct = groupMovieVersions(small, categories);
    const parcel = packParcel({ kind: "movies", categories, items: small }, direct);
    const back = await parcelReader().finish(parcel, noPause);
    const films = back.data.items as Movie[];
    expect(describeMovieGroups(films, back.groups as never)).toEqual(
      describeMovieGroups(small, direct),
    );
    const groupOf = (i: number) =>
      (back.groups as ReturnType<typeof groupMovieVersions>).version.get(films[i])!.group;
    expect(groupOf(3)).not.toBe(groupOf(4));
    expect(groupOf(3).key).toBeNull();
  });

  it("refuses groups that name a key the parcel lacks", async () => {
    const parcel = packParcel(
      { kind: "movies", categories, items: small },
      groupMovieVersions(small, categories),
    );
    parcel.groups!.keys = [JSON.stringify(["t:438631"])];
    await expect(parcelReader().finish(parcel, noPause)).rejects.toThrow(INCOMPLETE_VERSIONS);
  });

  it("refuses groups for more or fewer items than the slices hold", async () => {
    const parcel = packParcel(
      { kind: "movies", categories, items: small },
      groupMovieVersions(small, categories),
    );
    for (const slices of [[JSON.stringify(small.slice(1))], [...parcel.slices, "[{}]"]])
      await expect(parcelReader().finish({ ...parcel, slices }, noPause)).rejects.toThrow(
        INCOMPLETE_VERSIONS,
      );
  });

  it.each([
    ["films", 2500],
    ["series", 900],
  ])("rebuilds the groups of %s from the generator like the grouping does", async (kind, n) => {
    const raw = rawCatalogue(kind === "films" ? { movies: n } : { series: n }, 9);
    if (kind === "films") {
      const items = normalizeStreams<Movie>(raw.movies);
      const direct = groupMovieVersions(items, raw.movieCategories);
      const parcel = packParcel({ kind: "movies", categories: raw.movieCategories, items }, direct);
      const back = await parcelReader().finish(parcel, noPause);
      expect(describeMovieGroups(back.data.items as Movie[], back.groups as never)).toEqual(
        describeMovieGroups(items, direct),
      );
      // The generator repeats titles: some groups must hold several versions.
      expect(new Set([...direct.version.values()].map((v) => v.group)).size).toBeLessThan(n);
    } else {
      const items = parseSeriesList(raw.series);
      const direct = groupSeriesVersions(items, raw.seriesCategories);
      const parcel = packParcel(
        { kind: "series", categories: raw.seriesCategories, items },
        direct,
      );
      expect(parcel.groups?.years).toBeUndefined();
      const back = await parcelReader().finish(parcel, noPause);
      expect(describeSeriesGroups(back.data.items as Series[], back.groups as never)).toEqual(
        describeSeriesGroups(items, direct),
      );
    }
  });

  it("refuses to pack an item that has no version", () => {
    const groups = groupMovieVersions(small, categories);
    const stranger: Movie = { stream_id: 9, name: "Autre" };
    expect(() =>
      packVersionGroups({ kind: "movies", categories, items: [...small, stranger] }, groups),
    ).toThrow(INCOMPLETE_VERSIONS);
  });
});
