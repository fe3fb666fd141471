import { describe, expect, it } from "vitest";
import type { MovieShape, SeriesShape } from "./catalogShapes";
import {
  groupMovieVersions,
  groupMovieVersionsInSlices,
  groupSeriesVersions,
  installMovieVersionGroups,
  movieVersionGrouping,
} from "./versionGroups";
import { movieTmdbId, movieYear, seriesTmdbId, seriesYear } from "./versionIds";
import { versionScore, versionTagsKey } from "./versionScore";

const film = (stream_id: number, name: string, extra: Partial<MovieShape> = {}): MovieShape => ({
  stream_id,
  name,
  category_id: "1",
  ...extra,
});

describe("ids and years", () => {
  it.each([
    [{ tmdb: "123" }, "123"],
    [{ tmdb: " 0123 " }, "123"],
    [{ tmdb: "0" }, undefined],
    [{ tmdb: "abc" }, undefined],
    [{ tmdb: "1234567890" }, undefined],
    [{ tmdb: "https://www.themoviedb.org/movie/603-the-matrix" }, "603"],
    [{ tmdb: "https://www.themoviedb.org/tv/603" }, undefined],
    [{ tmdb: "", tmdb_id: "77" }, "77"],
    [{ tmdb: "0", tmdb_id: "77" }, "77"],
  ])("movieTmdbId(%j) = %s", (fields, id) => {
    expect(movieTmdbId(film(1, "x", fields))).toBe(id);
  });

  it("reads series ids from tmdb only, with tv addresses", () => {
    const s = (fields: Partial<SeriesShape>) => ({ series_id: 1, ...fields });
    expect(seriesTmdbId(s({ tmdb: "https://themoviedb.org/tv/1399-x" }))).toBe("1399");
    expect(seriesTmdbId(s({ tmdb: "" }))).toBeUndefined();
    expect(seriesTmdbId({ series_id: 1, tmdb_id: "5" } as SeriesShape)).toBeUndefined();
  });

  it("takes the first field that gives a year", () => {
    expect(movieYear(film(1, "x", { year: "", release_date: "2019-05-01" }))).toBe(2019);
    expect(movieYear(film(1, "x", { releasedate: "1999" }))).toBe(1999);
    expect(movieYear(film(1, "x"))).toBeUndefined();
    expect(seriesYear({ series_id: 1, releaseDate: "2008-01-20", year: "2010" })).toBe(2008);
    expect(seriesYear({ series_id: 1, year: 2010 })).toBe(2010);
  });
});

describe("score and tag key", () => {
  it.each([
    [{ quality: 1 }, 2, "1"],
    [{ quality: 0 }, 3, "0"],
    [{ quality: 2 }, 4, "2"],
    [{ quality: 3, hdr: "HDR", language: "fr" }, 7, "3.hdr.fr"],
    [{ quality: 4, hdr: "DV" }, 9, "4.dv"],
    [{ quality: 0, language: "multi" }, 3, "0.multi"],
  ] as const)("%j", (tags, score, key) => {
    expect(versionScore(tags)).toBe(score);
    expect(versionTagsKey(tags)).toBe(key);
  });
});

describe("groupMovieVersions", () => {
  const categories = [{ category_id: "1", category_name: "Films" }];

  it("joins an id-less version to the group of its linked id", () => {
    const a = film(1, "Le Voyage (2019) [4K]", { tmdb: "123" });
    const b = film(2, "Le Voyage", { year: "2019" });
    const groups = groupMovieVersions([b, a], categories);
    const group = groups.byId.get(2)!;
    expect(group.key).toBe("t:123");
    expect(group.versions.map((v) => [v.movie.stream_id, v.score])).toEqual([
      [1, 8],
      [2, 3],
    ]);
    expect(groups.byId.get(1)).toBe(group);
    expect(groups.version.get(b)!.group).toBe(group);
    expect(groups.version.get(b)).toMatchObject({ title: "le voyage", year: 2019, index: 0 });
  });

  it("leaves an id-less version alone when its key links to two ids", () => {
    const list = [
      film(1, "Le Voyage (2019)", { tmdb: "1" }),
      film(2, "Le Voyage (2019)", { tmdb: "2" }),
      film(3, "Le Voyage (2019)"),
    ];
    const groups = groupMovieVersions(list, categories);
    expect(groups.byId.get(3)!.key).toBe("n:le voyage|2019");
    expect(groups.byId.get(3)!.versions).toHaveLength(1);
    expect(groups.byId.get(1)!.key).toBe("t:1");
  });

  it("gives items without a key a group of their own", () => {
    const list = [film(1, "Le Voyage"), film(2, "Le Voyage"), film(3, "[4K]", { year: 2019 })];
    const groups = groupMovieVersions(list, categories);
    for (const id of [1, 2, 3]) {
      expect(groups.byId.get(id)!.key).toBeNull();
      expect(groups.byId.get(id)!.versions).toHaveLength(1);
    }
    expect(groups.byId.get(1)).not.toBe(groups.byId.get(2));
  });

  it("orders equal scores by list order and maps duplicate ids to the first film", () => {
    const list = [
      film(5, "X (2001) HD"),
      film(6, "X (2001) SD"),
      film(7, "X (2001) HD"),
      film(5, "Y (2001)"),
    ];
    const groups = groupMovieVersions(list, categories);
    expect(groups.byId.get(5)!.versions.map((v) => v.index)).toEqual([0, 2, 1]);
    expect(groups.version.size).toBe(4);
  });

  it("takes tags from the category when the title has none", () => {
    const list = [film(1, "Le Voyage (2019)", { category_id: "9" })];
    const groups = groupMovieVersions(list, [{ category_id: "9", category_name: "FR| FILMS 4K" }]);
    expect(groups.version.get(list[0])!.tags).toEqual({ quality: 4, language: "fr" });
    // An unknown category gives no tags.
    expect(
      groupMovieVersions([film(1, "A (2019)", { category_id: "x" })], categories).byId.get(1)!
        .versions[0].tags,
    ).toEqual({
      quality: 0,
    });
  });

  it("caches per list and category list, and accepts installed groups", () => {
    const list = [film(1, "A (2019)")];
    const first = groupMovieVersions(list, categories);
    expect(groupMovieVersions(list, categories)).toBe(first);
    expect(groupMovieVersions(list, [...categories])).not.toBe(first);
    const other = [film(2, "B (2019)")];
    const computed = groupMovieVersions(other, []);
    const fresh = [...list];
    installMovieVersionGroups(fresh, categories, computed as never);
    expect(groupMovieVersions(fresh, categories)).toBe(computed);
  });

  it("gives the same groups in steps and in slices as at once", async () => {
    const list = Array.from({ length: 1000 }, (_, i) =>
      film(
        i,
        `Titre ${i % 97} (${2000 + (i % 7)}) ${["HD", "4K", "SD", ""][i % 4]}`,
        i % 5 === 0 ? { tmdb: String(i % 13) } : {},
      ),
    );
    const whole = groupMovieVersions(list, categories);
    const run = movieVersionGrouping(list, categories);
    let steps = 0;
    while (!run.step(64)) steps++;
    expect(steps).toBeGreaterThan(10);
    const stepped = run.result();
    const shape = (g: typeof whole) =>
      [...g.byId].map(([id, group]) => [id, group.key, group.versions.map((v) => v.index)]);
    expect(shape(stepped)).toEqual(shape(whole));
    let pauses = 0;
    const sliced = await groupMovieVersionsInSlices([...list], categories, {
      sliceMs: 0,
      pause: async () => {
        pauses++;
      },
    });
    expect(pauses).toBeGreaterThan(0);
    expect(shape(sliced)).toEqual(shape(whole));
  });
});

describe("groupSeriesVersions", () => {
  it("groups by tv id, else by title key and year", () => {
    const list: SeriesShape[] = [
      { series_id: 10, name: "Dark (2017) VOSTFR", tmdb: "70523" },
      { series_id: 11, name: "Dark MULTI", releaseDate: "2017-12-01" },
      { series_id: 12, name: "Dark", year: "2018" },
    ];
    const groups = groupSeriesVersions(list, []);
    expect(groups.byId.get(11)!.group.key).toBe("t:70523");
    expect(groups.byId.get(11)!.group.versions.map((v) => v.series.series_id)).toEqual([10, 11]);
    expect(groups.byId.get(12)!.group.key).toBe("n:dark|2018");
  });
});
