import { afterEach, describe, expect, it, vi } from "vitest";
import {
  installListOrders,
  isCatalogSort,
  listOrders,
  PREPARED_SORTS,
  sortCatalog,
  sortKeys,
  sortsCheaply,
} from "./sorting";
import { orderByKeys } from "./sortingOrder";
import { nameSortKey } from "./titleHelpers";
import { formatRating, ratingOutOf10, sortRating } from "./sortingRatings";

const at = (year: number, month = 0) => new Date(year, month, 10, 12).getTime() / 1000;

interface Film {
  stream_id: number;
  name: string;
  added?: number | string;
  year?: string;
  rating?: string | number;
  rating_5based?: string | number;
}

let nextId = 1;
const film = (name: string, fields: Partial<Film> = {}): Film => ({
  stream_id: nextId++,
  name,
  ...fields,
});
const names = (list: readonly { name: string }[]) => list.map((f) => f.name);

afterEach(() => {
  vi.useRealTimers();
});

describe("sortCatalog", () => {
  it.each<[string, string, Film[], string[]]>([
    [
      "release: later year first, then later added within a year, then added time alone",
      "release",
      [
        film("2024, added in January", { year: "2024", added: at(2024, 0) }),
        film("no date"),
        film("no year, added 2023", { added: at(2023) }),
        film("2024, added in December", { year: "2024", added: at(2024, 11) }),
        film("2025 film", { year: "2025", added: at(2025) }),
        // A year after the one it was added in cannot be right: keyed by its added time alone.
        film("2024, added 2022", { year: "2024", added: at(2022) }),
        film("1999 without added time", { year: "1999" }),
      ],
      [
        "2025 film",
        "2024, added in December",
        "2024, added in January",
        "1999 without added time",
        "no year, added 2023",
        "2024, added 2022",
        "no date",
      ],
    ],
    [
      "added: newest first, milliseconds read as seconds, none last",
      "added",
      [
        film("none"),
        film("old", { added: at(2010) }),
        film("new in ms", { added: at(2022) * 1000 }),
        film("middle", { added: String(at(2015)) }),
      ],
      ["new in ms", "middle", "old", "none"],
    ],
    [
      "rating: highest first, five-based doubled, none last",
      "rating",
      [
        film("none"),
        film("six", { rating: "6" }),
        film("four of five", { rating_5based: 4 }),
        film("zero", { rating: 0 }),
        film("seven and a half", { rating: 7.5 }),
      ],
      ["four of five", "seven and a half", "six", "none", "zero"],
    ],
    [
      "name: display titles in collation order, accents folded",
      "name",
      [
        film("FR - Zorro (1998)"),
        film("Emma"),
        film("|NF| Élan"),
        film("[4K] avatar"),
        film("Bambi 1080p"),
      ],
      ["[4K] avatar", "Bambi 1080p", "|NF| Élan", "Emma", "FR - Zorro (1998)"],
    ],
    [
      "name: non-Latin titles keep their letters and sort after Latin ones",
      "name",
      [film("Яблоко"), film("Арбуз"), film("Banane")],
      ["Banane", "Арбуз", "Яблоко"],
    ],
    [
      "name: a title with nothing to sort by goes last",
      "name",
      [film("!!!"), film("Zorro"), film("Avatar")],
      ["Avatar", "Zorro", "!!!"],
    ],
    ["an unknown order sorts by name", "popularity", [film("B"), film("A")], ["A", "B"]],
  ])("%s", (_, order, list, expected) => {
    expect(names(sortCatalog(list, order))).toEqual(expected);
  });

  it.each(["added", "release", "rating", "name"])(
    "keeps list order among equal and missing keys (%s)",
    (order) => {
      const list = [
        film("Same", { added: at(2020), year: "2020", rating: 7 }),
        film("none-1"),
        film("Same", { added: at(2020), year: "2020", rating: 7 }),
        film("none-2"),
      ];
      const ids = sortCatalog(list, order).map((f) => f.stream_id);
      const [a, n1, b, n2] = list.map((f) => f.stream_id);
      expect(ids.indexOf(a)).toBeLessThan(ids.indexOf(b));
      if (order !== "name") expect(ids.slice(2)).toEqual([n1, n2]);
    },
  );

  it("keys names exactly as nameSortKey does", () => {
    const list = [
      "FR - Le Voyage (1972) [4K HDR]",
      "Le Voyage MULTI",
      "|AR| الرحلة",
      "",
      "Tom & Jerry",
      "!!!",
    ].map((name) => film(name));
    expect(sortKeys(list, "name")).toEqual(list.map((f) => nameSortKey(f) || undefined));
  });

  it("gives the list itself for the provider's order and for short lists", () => {
    const list = [film("B"), film("A")];
    expect(sortCatalog(list, "provider")).toBe(list);
    const one = [film("A")];
    expect(sortCatalog(one, "name")).toBe(one);
  });

  it("caches the result per list object and order, without changing the list", () => {
    const list = [film("B", { added: 1 }), film("A", { added: 2 })];
    const byName = sortCatalog(list, "name");
    expect(sortCatalog(list, "name")).toBe(byName);
    expect(sortCatalog(list, "added")).not.toBe(byName);
    expect(names(list)).toEqual(["B", "A"]);
    expect(sortCatalog([...list], "name")).not.toBe(byName);
  });

  it("judges release years against the current year", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 5, 1));
    const list = [film("Later", { year: "2031" }), film("Now", { year: "2026" })];
    expect(names(sortCatalog(list, "release"))).toEqual(["Now", "Later"]);
    vi.setSystemTime(new Date(2031, 5, 1));
    expect(names(sortCatalog(list, "release"))).toEqual(["Later", "Now"]);
  });
});

describe("ratings", () => {
  it.each([
    [{ rating: "7.5" }, 7.5, 7.5],
    [{ rating: 0, rating_5based: 4 }, 8, 8],
    [{ rating: "", rating_5based: "3.5" }, 7, 7],
    [{ rating: 45 }, 45, undefined],
    [{ rating: -1 }, undefined, undefined],
    [{ rating: "n/a" }, undefined, undefined],
    [{}, undefined, undefined],
  ])("%j", (item, sort, outOf10) => {
    expect(sortRating(item)).toBe(sort);
    expect(ratingOutOf10(item)).toBe(outOf10);
  });

  it.each([
    [7.5, "7.5"],
    [8, "8"],
    [7.04, "7"],
    [6.96, "7"],
    [10, "10"],
    [0, ""],
    [10.1, ""],
    [NaN, ""],
    ["7", ""],
  ])("formatRating(%s) = %j", (value, text) => {
    expect(formatRating(value)).toBe(text);
  });
});

describe("isCatalogSort", () => {
  it.each([
    ["provider", true],
    ["rating", true],
    ["top", false],
    ["", false],
    [null, false],
  ])("%j → %s", (value, expected) => {
    expect(isCatalogSort(value)).toBe(expected);
  });
});

describe("orders computed ahead", () => {
  // Accents, digits, empty and tag-only names, missing dates and ratings, ties on every key.
  const varied = (): Film[] => [
    film("Émile", { year: "2020", added: at(2020, 3), rating: "7.5" }),
    film("emile", { year: "2020", added: at(2020, 3), rating: 7.5 }),
    film("Zoë 2", { added: at(2019) }),
    film("10 Things", { year: "1999", rating_5based: 4 }),
    film("2 Fast", { year: "2003", added: at(2003, 6), rating: "n/a" }),
    film(""),
    film("4K"),
    film("Ångström", { year: "2031", added: at(2024) }),
    film("Dune 4K", { year: "2021", added: at(2021, 9), rating: 8 }),
    film("Dune 1080p", { year: "2021", added: at(2021, 9), rating: 8 }),
    film("árbol", { added: "not a date" }),
    film("Zebra"),
  ];

  it("equal each order's sort of the keys, and sort the list as without them", () => {
    const list = varied();
    const orders = listOrders(list);
    const plain = list.slice();
    installListOrders(list, orders);
    for (const order of PREPARED_SORTS) {
      expect([...orders[order]]).toEqual(orderByKeys(sortKeys(list, order)));
      expect(sortsCheaply(list, order)).toBe(true);
      expect(sortsCheaply(plain, order)).toBe(false);
      expect(sortCatalog(list, order)).toEqual(sortCatalog(plain, order));
    }
  });

  it("are not used for another list, another year's release order or another locale", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 5, 1));
    const list = varied();
    const reversed = (): Int32Array => Int32Array.from(list.map((_, i) => list.length - 1 - i));
    const stale = {
      ...listOrders(list),
      year: 2025,
      locale: "xx-unknown",
      release: reversed(),
      name: reversed(),
    };
    installListOrders(list, stale);
    const plain = list.slice();
    expect(sortsCheaply(list, "release")).toBe(false);
    expect(sortsCheaply(list, "name")).toBe(false);
    expect(sortCatalog(list, "release")).toEqual(sortCatalog(plain, "release"));
    expect(sortCatalog(list, "name")).toEqual(sortCatalog(plain, "name"));
    // Orders of another length belong to another list.
    const shorter = list.slice(1);
    installListOrders(shorter, listOrders(list));
    expect(sortsCheaply(shorter, "added")).toBe(false);
  });
});
