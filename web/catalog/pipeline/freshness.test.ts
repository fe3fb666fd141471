import { describe, expect, it } from "vitest";
import { isCatalogFresh } from "./freshness";

const at = (d: number, h: number, m = 0, s = 0) => new Date(2025, 5, d, h, m, s).getTime();
const NOW = at(10, 12);

describe("isCatalogFresh", () => {
  it.each([
    ["live", undefined, false],
    ["live", NOW, true],
    ["live", NOW - 14 * 60_000 - 59_000, true],
    ["live", NOW - 15 * 60_000, false],
    ["live", NOW + 60_000, false],
    ["movies", at(10, 0, 0), true],
    ["movies", at(9, 23, 59, 59), false],
    ["series", at(10, 11, 59), true],
    ["series", at(10, 18), false],
    ["series", at(10 - 7, 12), false],
    ["movies", Number.NaN, false],
  ] as const)("%s loaded at %s is fresh: %s", (kind, loadedAt, fresh) => {
    expect(isCatalogFresh(kind, loadedAt, NOW)).toBe(fresh);
  });

  it("films loaded just before midnight are stale just after it", () => {
    expect(isCatalogFresh("movies", at(10, 23, 59), at(11, 0, 1))).toBe(false);
    expect(isCatalogFresh("live", at(10, 23, 59), at(11, 0, 1))).toBe(true);
  });
});
