import { describe, expect, it } from "vitest";
import type { MovieShape } from "./catalogShapes";
import { groupMovieVersions, movieVersionGrouping, type MovieVersionGroups } from "./versionGroups";

const categories = [{ category_id: "1", category_name: "Films" }];
const film = (stream_id: unknown, name: string, tmdb?: string): MovieShape =>
  ({ stream_id, name, category_id: "1", ...(tmdb ? { tmdb } : {}) }) as MovieShape;

const shape = (groups: MovieVersionGroups) =>
  [...groups.byId].map(([id, group]) => [id, group.key, group.versions.map((v) => v.index)]);

describe("version grouping links", () => {
  it.each([
    ["id-less first", [film(1, "Le Voyage (2019)"), film(2, "Le Voyage (2019) 4K", "7")], "t:7"],
    ["id-less last", [film(2, "Le Voyage (2019) 4K", "7"), film(1, "Le Voyage (2019)")], "t:7"],
    [
      "two ids around it",
      [
        film(2, "Le Voyage (2019)", "7"),
        film(1, "Le Voyage (2019)"),
        film(3, "Le Voyage (2019)", "8"),
      ],
      "n:le voyage|2019",
    ],
    [
      "the same id twice",
      [
        film(2, "Le Voyage (2019)", "7"),
        film(1, "Le Voyage (2019)"),
        film(3, "Le Voyage (2019)", "7"),
      ],
      "t:7",
    ],
    [
      "another year",
      [film(1, "Le Voyage (2018)"), film(2, "Le Voyage (2019)", "7")],
      "n:le voyage|2018",
    ],
  ])("%s", (_, list, key) => {
    expect(groupMovieVersions(list, categories).byId.get(1)!.key).toBe(key);
  });

  it("finds the links among many titles without an id", () => {
    const list: MovieShape[] = [];
    for (let i = 0; i < 3000; i++) list.push(film(i, `Titre ${i} (2001)`));
    for (let i = 0; i < 3000; i++)
      list.push(film(10_000 + i, `Titre ${i} (2001) 4K`, String(i + 1)));
    const groups = groupMovieVersions(list, categories);
    for (let i = 0; i < 3000; i++) {
      const group = groups.byId.get(i)!;
      expect(group.key).toBe(`t:${i + 1}`);
      expect(group.versions.map((v) => v.index)).toEqual([3000 + i, i]);
    }
  });

  it("files a growing list slice by slice as the worker does", () => {
    const all = Array.from({ length: 1000 }, (_, i) =>
      film(
        i,
        `Titre ${i % 97} (${2000 + (i % 7)}) ${["HD", "4K", "SD", ""][i % 4]}`,
        i % 5 ? undefined : String(i % 13),
      ),
    );
    const list: MovieShape[] = [];
    const run = movieVersionGrouping(list, categories);
    for (let at = 0; at < all.length; at += 300) {
      for (const f of all.slice(at, at + 300)) list.push(f);
      run.file(300);
    }
    run.step(Infinity);
    expect(shape(run.result())).toEqual(shape(groupMovieVersions([...all], categories)));
  });
});

describe("first film per id", () => {
  it("maps each id to the group of its first film, whatever the id", () => {
    const ids = [5, "5", 2 ** 25 - 1, 2 ** 25, 2 ** 40, 1.5, -1, 0, -0, NaN];
    const list = [...ids, ...ids].map((id, i) => film(id, `Titre ${i}`));
    const groups = groupMovieVersions(list, categories);
    // 0 and -0 are one key, as are NaN and NaN.
    expect(groups.byId.size).toBe(ids.length - 1);
    for (const id of ids) {
      const first = ids.findIndex((other) => other === id || Object.is(other, id));
      expect(groups.byId.get(id as number)!.versions[0].index).toBe(first);
    }
  });
});
