import { describe, expect, it } from "vitest";
import { noCatalogFilter, type CatalogFilter } from "../../catalog/filtering";
import type { CatalogSort } from "../../catalog/sorting";
import { cycleChoice } from "./cycleChoice";
import { stepFilter, stepOrder, type FilterMember } from "./sortFilterSteps";

const NOW = new Date(2026, 5, 15, 12).getTime();

describe("cycleChoice", () => {
  it.each<[unknown, number, string]>([
    ["a", 1, "b"],
    ["c", 1, "a"],
    ["a", -1, "c"],
    ["b", -1, "a"],
    // Not among the choices: counts as the first.
    ["z", 1, "b"],
    ["z", -1, "c"],
    [undefined, 1, "b"],
  ])("from %j by %i → %s", (current, step, expected) => {
    expect(cycleChoice(["a", "b", "c"], current, step)).toBe(expected);
  });
});

describe("stepOrder", () => {
  it.each<[CatalogSort, 1 | -1, CatalogSort]>([
    ["provider", 1, "added"],
    ["added", 1, "release"],
    ["release", 1, "name"],
    ["name", 1, "rating"],
    ["rating", 1, "provider"],
    ["provider", -1, "rating"],
  ])("%s by %i → %s", (order, step, expected) => {
    expect(stepOrder(order, step)).toBe(expected);
  });
});

describe("stepFilter", () => {
  it.each<[string, CatalogFilter, FilterMember, 1 | -1, CatalogFilter]>([
    ["year forward from none: this year", {}, "year", 1, { year: 2026 }],
    ["then last year", { year: 2026 }, "year", 1, { year: 2025 }],
    ["then the decades", { year: 2025 }, "year", 1, { year: "2020s" }],
    ["year back from none: older", {}, "year", -1, { year: "older" }],
    ["year forward from older: none", { year: "older" }, "year", 1, {}],
    ["a year not offered steps forward to this year", { year: 2015 }, "year", 1, { year: 2026 }],
    ["rating forward from none", {}, "rating", 1, { rating: 6 }],
    ["rating forward from 8: none", { rating: 8 }, "rating", 1, {}],
    ["rating back from none: 8", {}, "rating", -1, { rating: 8 }],
    ["4K on", {}, "uhd", 1, { uhd: true }],
    ["4K off, either way", { uhd: true }, "uhd", -1, {}],
    ["version forward", { version: "fr" }, "version", 1, { version: "vostfr" }],
    ["version back from none", {}, "version", -1, { version: "multi" }],
    [
      "other members stay",
      { year: "1990s", rating: 7 },
      "uhd",
      1,
      { year: "1990s", rating: 7, uhd: true },
    ],
  ])("%s", (_, filter, line, step, expected) => {
    const next = stepFilter(filter, line, step, NOW);
    expect(next).toEqual(expected);
    // No member is stored as undefined.
    expect(Object.values(next)).not.toContain(undefined);
  });

  it("stores the shared empty filter once the last member is off", () => {
    expect(stepFilter({ uhd: true }, "uhd", 1, NOW)).toBe(noCatalogFilter);
    expect(stepFilter({ rating: 8 }, "rating", 1, NOW)).toBe(noCatalogFilter);
  });
});
