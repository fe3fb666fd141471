import { describe, expect, it, vi } from "vitest";
import {
  addedTime,
  releaseKeysOf,
  releaseSortKey,
  releaseSortKeyOfDate,
  releaseYear,
  releaseYearsInSlices,
  releaseYearsKnown,
  releaseYearsOf,
} from "./releaseYear";

const NOW = new Date(2026, 5, 15, 12).getTime();
const secondsOf = (year: number, month = 0, day = 1) =>
  new Date(year, month, day, 12).getTime() / 1000;

describe("addedTime", () => {
  it.each([
    [{ added: 1_700_000_000 }, 1_700_000_000],
    [{ added: "1700000000" }, 1_700_000_000],
    // Milliseconds, rounded down to seconds.
    [{ added: 1_700_000_000_999 }, 1_700_000_000],
    [{ added: "1700000000999" }, 1_700_000_000],
    [{ added: 100_000_000_000 }, 100_000_000_000],
    [{ added: 0 }, undefined],
    [{ added: -5 }, undefined],
    [{ added: "" }, undefined],
    [{ added: "soon" }, undefined],
    [{ added: null }, undefined],
    [{ added: Infinity }, undefined],
    [{}, undefined],
    // A series counts from its last change; its `added` is not read.
    [{ series_id: 1, last_modified: "1600000000", added: 1_700_000_000 }, 1_600_000_000],
    [{ series_id: 1, added: 1_700_000_000 }, undefined],
  ])("%j → %s", (item, expected) => {
    expect(addedTime(item)).toBe(expected);
  });
});

describe("releaseYear", () => {
  it.each([
    ["a year field", { name: "Le Voyage", year: "2019" }, 2019],
    ["a numeric year field", { name: "Le Voyage", year: 2019 }, 2019],
    ["a date field", { name: "Le Voyage", releaseDate: " 2018-05-01" }, 2018],
    ["release_date", { name: "Le Voyage", release_date: "2017-05-01" }, 2017],
    ["releasedate", { name: "Le Voyage", releasedate: "2016" }, 2016],
    [
      "the first field that starts with a year",
      { name: "X", year: "N/A", releaseDate: "2015-01-02" },
      2015,
    ],
    ["a field followed by digits is no year", { name: "X", year: "20190" }, undefined],
    // The field decides even when its year is refused: the name is not consulted.
    ["a year too far ahead", { name: "Le Voyage (2019)", year: "2031" }, undefined],
    ["next year is still accepted", { name: "X", year: "2027" }, 2027],
    ["a bracketed year in the name", { name: "Le Voyage (2019)" }, 2019],
    ["the first bracketed year", { name: "Le Voyage (2019) (2021)" }, 2019],
    ["a year after a dash", { name: "Le Voyage - 2019 " }, 2019],
    ["a year after a bar", { name: "Le Voyage |2019" }, 2019],
    ["a bare year before tags", { name: "Le Voyage 2019 MULTI" }, undefined],
    ["a year inside a word", { name: "Voyage2019" }, undefined],
    ["no year at all", { name: "Le Voyage" }, undefined],
    ["a title that is only a year", { name: "2012", year: 2012 }, undefined],
    ["a title that is only a year, another year field", { name: "2012", year: 2009 }, 2009],
    ["a tagged title that is only a year", { name: "FR - 1917 (2019)" }, 2019],
    [
      "a tagged title that is only its own year",
      { name: "FR - 1917 [4K]", year: "1917" },
      undefined,
    ],
    ["a title holding a year and more", { name: "Blade Runner 2049", year: "2017" }, 2017],
    // No later than the year after it was added.
    [
      "a name year after the added year",
      { name: "Le Voyage (2019)", added: secondsOf(2015, 6) },
      undefined,
    ],
    [
      "a name year in the year after it was added",
      { name: "Le Voyage (2016)", added: secondsOf(2015, 6) },
      2016,
    ],
    // The added year is the local calendar year.
    [
      "added on the last evening of 2014",
      { name: "X (2016)", added: new Date(2014, 11, 31, 23, 30).getTime() / 1000 },
      undefined,
    ],
    [
      "added on the first night of 2015",
      { name: "X (2016)", added: new Date(2015, 0, 1, 0, 30).getTime() / 1000 },
      2016,
    ],
    [
      "a field year after the added year",
      { name: "X", year: "2019", added: secondsOf(2015, 6) },
      undefined,
    ],
    [
      "an added time in milliseconds",
      { name: "X", year: "2019", added: secondsOf(2018) * 1000 },
      2019,
    ],
    [
      "a series uses its own kind",
      { series_id: 4, name: "Dark (2017)", last_modified: secondsOf(2020) },
      2017,
    ],
  ])("%s", (_, item, expected) => {
    expect(releaseYear(item, NOW)).toBe(expected);
  });

  it("keeps one year per item of a list, refreshed for another list object", () => {
    const list = [{ name: "A (2001)" }, { name: "B" }];
    const years = releaseYearsOf(list, NOW);
    expect(Array.from(years)).toEqual([2001, NaN]);
    expect(releaseYearsOf(list, NOW)).toBe(years);
    expect(releaseYearsOf([...list], NOW)).not.toBe(years);
  });

  it("reads a list's years in slices with pauses between, or stops when asked", async () => {
    const list = Array.from({ length: 3000 }, (_, i) => ({
      name: i % 7 === 0 ? `F ${i}` : `F ${i} (${1990 + (i % 30)})`,
      added: i % 3 === 0 ? undefined : 1_000_000_000 + i,
    }));
    // A clock that moves 10 ms at each look: every look ends a slice.
    let clock = 0;
    const now = vi.spyOn(performance, "now").mockImplementation(() => (clock += 10));
    let pauses = 0;
    const pause = async () => void pauses++;
    try {
      await releaseYearsInSlices(list, NOW, () => pauses >= 2, pause);
      expect(pauses).toBe(2);
      expect(releaseYearsKnown(list, NOW)).toBe(false);

      pauses = 0;
      await releaseYearsInSlices(list, NOW, () => false, pause);
      expect(pauses).toBeGreaterThan(2);
      expect(releaseYearsKnown(list, NOW)).toBe(true);
    } finally {
      now.mockRestore();
    }
    expect(Array.from(releaseYearsOf(list, NOW))).toEqual(
      list.map((item) => releaseYear(item, NOW) ?? NaN),
    );
    // The release keys are read with the years, as the release order computes them.
    expect(Array.from(releaseKeysOf(list, NOW))).toEqual(
      list.map((item) => releaseSortKey(item, releaseYear(item, NOW)) ?? NaN),
    );
    const fresh = [...list];
    expect(Array.from(releaseKeysOf(fresh, NOW))).toEqual(Array.from(releaseKeysOf(list, NOW)));
  });
});

describe("release sort keys", () => {
  const added2024 = secondsOf(2024, 3);
  const added2020 = secondsOf(2020, 3);

  it.each([
    ["year and added time", { name: "X", year: "2024", added: added2024 }, 2024 * 1e10 + added2024],
    ["year without added time", { name: "X", year: "2024" }, 2024 * 1e10],
    ["added time without year", { name: "X", added: added2020 }, added2020],
    ["neither", { name: "X" }, undefined],
  ])("%s", (_, item, expected) => {
    expect(releaseSortKey(item, releaseYear(item, NOW))).toBe(expected);
  });

  it("caps the added time so that a year always outranks the year below", () => {
    // An added time in the far future cannot lift an item into the next year.
    expect(releaseSortKey({ name: "X" }, 2024)).toBe(2024e10);
    const huge = { name: "X", added: 9_999_999_999 * 1000 + 5_000 };
    expect(releaseSortKey(huge, 2024)).toBe(2024e10 + 9_999_999_999);
    expect(releaseSortKey(huge, 2024)!).toBeLessThan(releaseSortKey({ name: "Y" }, 2025)!);
  });

  it("orders a date like an item of that year added then", () => {
    const ms = new Date(2024, 3, 1, 12).getTime();
    expect(releaseSortKeyOfDate(ms)).toBe(2024e10 + Math.floor(ms / 1000));
    expect(releaseSortKeyOfDate(ms)).toBe(releaseSortKey({ name: "X", added: ms / 1000 }, 2024));
  });
});
