import { afterEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import {
  HOME_SNAPSHOT_MAX_ITEMS,
  sanitiseSnapshot,
  serialiseSnapshot,
  snapshotCatalogue,
  snapshotItems,
  trimSnapshot,
  withoutTimes,
  type HomeSnapshot,
} from "./snapshot";
import {
  browserSnapshots,
  homeOwnerHash,
  isSnapshotId,
  readHomeSnapshot,
  watchHomeSnapshots,
  writeHomeSnapshot,
} from "./snapshotFiles";

const account = subscription("s1", {
  baseUrl: "http://tv.example:8080",
  username: "alice",
  password: "secret99",
});

afterEach(() => {
  browserSnapshots.clear();
  resetAppStore();
});

const item = (extra: Record<string, unknown>) => ({ kind: "movie", id: 1, name: "Film", ...extra });

describe("sanitiseSnapshot", () => {
  it.each([
    {
      name: "an image of another scheme",
      stored: item({ image: "ftp://x/a.jpg", year: "2020" }),
      kept: { year: "2020" },
      lost: ["image"],
    },
    {
      name: "an image in upper-case http",
      stored: item({ image: " HTTPS://x/a.jpg " }),
      kept: { image: "HTTPS://x/a.jpg" },
      lost: [],
    },
    {
      name: "a 10,000-character name",
      stored: item({ name: "n".repeat(10_000) }),
      kept: { name: "n".repeat(500) },
      lost: [],
    },
    {
      name: "a backdrop without its source",
      stored: item({ backdrop: "http://x/b.jpg" }),
      kept: {},
      lost: ["backdrop"],
    },
    {
      name: "a plot of another source",
      stored: item({ plot: "p", plotFrom: "web" }),
      kept: {},
      lost: ["plot", "plotFrom"],
    },
    {
      name: "a long plot",
      stored: item({ plot: "p".repeat(400), plotFrom: "tmdb" }),
      kept: { plot: "p".repeat(300) },
      lost: [],
    },
    { name: "a rating above 10", stored: item({ rating: 11 }), kept: {}, lost: ["rating"] },
    {
      name: "a rating with decimals",
      stored: item({ rating: 7.26 }),
      kept: { rating: 7.3 },
      lost: [],
    },
    { name: "a year of two digits", stored: item({ year: "99" }), kept: {}, lost: ["year"] },
    { name: "an extension with a dot", stored: item({ ext: ".mkv" }), kept: {}, lost: ["ext"] },
    { name: "a time that is no number", stored: item({ at: "5" }), kept: { at: 0 }, lost: [] },
  ])("$name", ({ stored, kept, lost }) => {
    const snapshot = sanitiseSnapshot({ items: { "movie:1": stored } });
    const read = snapshot.items["movie:1"];
    expect(read).toMatchObject(kept);
    for (const field of lost) expect(read).not.toHaveProperty(field);
  });

  it.each([
    { name: "an id given as text", stored: item({ id: "12" }) },
    { name: "an unknown kind", stored: item({ kind: "radio" }) },
    { name: "a blank name", stored: item({ name: "   " }) },
    { name: "no object", stored: "movie" },
  ])("drops $name", ({ stored }) => {
    expect(sanitiseSnapshot({ items: { x: stored } }).items).toEqual({});
  });

  it("files an item under the key it names, and keeps only lists that name items", () => {
    const snapshot = sanitiseSnapshot({
      items: { "series:9": item({ id: 4 }) },
      categories: {
        movies: { "10": " Action ", "11": "", [`${"x".repeat(81)}`]: "Long" },
        live: [],
      },
      newest: "movie:9",
      recent: { movies: ["movie:4", "movie:4", "series:4", 3], series: "no" },
    });
    expect(Object.keys(snapshot.items)).toEqual(["movie:4"]);
    expect(snapshot.categories).toEqual({ live: {}, movies: { "10": "Action" }, series: {} });
    expect(snapshot.newest).toBeUndefined();
    expect(snapshot.recent).toEqual({ movies: ["movie:4"], series: [] });
  });

  it.each([null, [], "text", 5])("reads %j as empty", (value) => {
    expect(sanitiseSnapshot(value)).toEqual({
      items: {},
      categories: { live: {}, movies: {}, series: {} },
    });
  });
});

describe("trimSnapshot", () => {
  it("keeps the 400 newest items with the categories and lists that still name them", () => {
    const items: Record<string, unknown> = {};
    for (let id = 1; id <= 450; id++)
      items[`movie:${id}`] = item({ id, at: id, category: `c${id}` });
    const snapshot = sanitiseSnapshot({
      items,
      categories: { movies: { c1: "Oldest", c450: "Newest" } },
      newest: "movie:2",
      recent: { movies: ["movie:3", "movie:450"], series: [] },
    });
    const trimmed = trimSnapshot(snapshot);
    expect(Object.keys(trimmed.items)).toHaveLength(HOME_SNAPSHOT_MAX_ITEMS);
    expect(trimmed.items["movie:51"]).toBeDefined();
    expect(trimmed.items["movie:50"]).toBeUndefined();
    expect(trimmed.categories.movies).toEqual({ c450: "Newest" });
    expect(trimmed.newest).toBeUndefined();
    expect(trimmed.recent).toEqual({ movies: ["movie:450"], series: [] });
  });
});

describe("credentials", () => {
  const leaking: HomeSnapshot = sanitiseSnapshot({
    items: {
      a: item({ id: 1, image: "http://tv.example:8080/alice/secret99/1.jpg" }),
      b: item({ id: 2, name: "Plain", plot: "see /alice/ here", plotFrom: "provider" }),
    },
  });

  it("never reach the file", async () => {
    await writeHomeSnapshot(account, leaking);
    const text = browserSnapshots.get("s1")!;
    expect(text).not.toContain("/alice/");
    expect(text).not.toContain("secret99");
    expect(serialiseSnapshot(leaking, account)).not.toContain("/alice/");
  });

  it("never come out of a read", async () => {
    const owner = await homeOwnerHash(account);
    const data = JSON.stringify(leaking);
    browserSnapshots.set("s1", JSON.stringify({ version: 1, owner, savedAt: 1, data }));
    const read = await readHomeSnapshot(account);
    expect(JSON.stringify(read)).not.toContain("/alice/");
    expect(read.items["movie:1"]).toMatchObject({ name: "Film" });
    expect(read.items["movie:1"]).not.toHaveProperty("image");
  });
});

describe("reading", () => {
  it("gives back what was written for the same owner", async () => {
    const snapshot = sanitiseSnapshot({ items: { a: item({ year: "2020" }) }, newest: "movie:1" });
    await writeHomeSnapshot(account, snapshot);
    expect(await readHomeSnapshot(account)).toEqual(snapshot);
  });

  it.each([
    { name: "a changed address", change: { baseUrl: "http://other.example" } },
    { name: "a changed user name", change: { username: "bob" } },
  ])("reads as empty after $name", async ({ change }) => {
    await writeHomeSnapshot(account, sanitiseSnapshot({ items: { a: item({}) } }));
    expect((await readHomeSnapshot({ ...account, ...change })).items).toEqual({});
  });

  it.each([
    { name: "another version", record: (owner: string) => ({ version: 2, owner, data: "{}" }) },
    {
      name: "data that is not text",
      record: (owner: string) => ({ version: 1, owner, data: { items: {} } }),
    },
    { name: "bad JSON in data", record: (owner: string) => ({ version: 1, owner, data: "{" }) },
  ])("reads $name as empty", async ({ record }) => {
    const owner = await homeOwnerHash(account);
    browserSnapshots.set("s1", JSON.stringify(record(owner)));
    expect((await readHomeSnapshot(account)).items).toEqual({});
  });

  it("a bad record text reads as empty", async () => {
    browserSnapshots.set("s1", "not json");
    expect((await readHomeSnapshot(account)).items).toEqual({});
  });

  it.each([
    ["abc-DEF_12", true],
    ["../x", false],
    ["a.b", false],
    ["", false],
    ["x".repeat(81), false],
    ["é", false],
  ])("the id %j names a file: %s", (id, expected) => {
    expect(isSnapshotId(id)).toBe(expected);
  });
});

describe("items", () => {
  it("are built from the provider's records and read back as catalogue records", () => {
    const now = 1000;
    const items = snapshotItems(
      {
        films: [
          {
            stream_id: 1,
            name: "Film",
            stream_icon: "http://x/p.jpg",
            category_id: "10",
            container_extension: "mkv",
            year: "2021-05",
            rating_5based: 4,
            genre: " Drama ",
          },
        ],
        series: [
          {
            num: 1,
            series_id: 2,
            name: "Show",
            cover: "http://x/c.jpg",
            releaseDate: "2019-02-03",
            rating: "8",
          },
        ],
        channels: [{ stream_id: 3, name: "News", num: 7, tv_archive: 1, tv_archive_duration: "5" }],
        art: new Map([
          [
            "movie:1",
            { backdrop: "http://x/b.jpg", backdropFrom: "tmdb", plot: "P", plotFrom: "tmdb" },
          ],
        ]),
      },
      now,
    );
    expect(items).toEqual({
      "movie:1": {
        kind: "movie",
        id: 1,
        name: "Film",
        at: now,
        image: "http://x/p.jpg",
        category: "10",
        ext: "mkv",
        year: "2021",
        rating: 8,
        genre: "Drama",
        genreFrom: "provider",
        backdrop: "http://x/b.jpg",
        backdropFrom: "tmdb",
        plot: "P",
        plotFrom: "tmdb",
      },
      "series:2": {
        kind: "series",
        id: 2,
        name: "Show",
        at: now,
        image: "http://x/c.jpg",
        year: "2019",
        rating: 8,
      },
      "live:3": { kind: "live", id: 3, name: "News", at: now, num: 7, archive: 5 },
    });
    const catalogue = snapshotCatalogue({
      items,
      categories: { live: {}, movies: {}, series: {} },
    });
    expect(catalogue.movie(1)).toMatchObject({
      stream_id: 1,
      stream_type: "movie",
      year: 2021,
      rating: "8",
      genre: "Drama",
      container_extension: "mkv",
    });
    expect(catalogue.channel(3)).toMatchObject({ num: 7, tv_archive: 1, tv_archive_duration: 5 });
    expect(catalogue.series(1)).toBeUndefined();
    expect(catalogue.movie(1)).toBe(catalogue.movie(1));
  });

  it("a change of times alone is no change", () => {
    const a = sanitiseSnapshot({ items: { x: item({ at: 1 }) } });
    const b = sanitiseSnapshot({ items: { x: item({ at: 2 }) } });
    expect(serialiseSnapshot(withoutTimes(a), account)).toBe(
      serialiseSnapshot(withoutTimes(b), account),
    );
  });
});

describe("removing a subscription", () => {
  it("deletes its snapshot and keeps the others", async () => {
    const other = subscription("s2");
    appStore.setState({ profiles: [account, other] });
    const stop = watchHomeSnapshots();
    await writeHomeSnapshot(account, sanitiseSnapshot({}));
    await writeHomeSnapshot(other, sanitiseSnapshot({}));
    appStore.setState({ profiles: [other] });
    stop();
    expect([...browserSnapshots.keys()]).toEqual(["s2"]);
  });
});
