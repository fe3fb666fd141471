import { describe, expect, it } from "vitest";
import {
  parseCategoryPrefs,
  parseCategoryPrefsMap,
  parseHouseholdAccount,
  parseParentalPin,
  parseRemovedAccounts,
} from "./householdRecords";

describe("parseCategoryPrefs", () => {
  it.each([
    [null, null],
    [{}, null],
    [{ states: [] }, null],
    [{ states: {} }, { states: {}, order: [], at: 0 }],
    [
      {
        states: { a: "shown", b: "hidden", c: "locked", d: "gone", e: 1 },
        order: ["a", 2, "b"],
        at: 7,
      },
      { states: { a: "shown", b: "hidden", c: "locked" }, order: ["a", "b"], at: 7 },
    ],
    [
      { states: {}, order: "a", at: "7" },
      { states: {}, order: [], at: 0 },
    ],
  ])("%j gives %j", (record, expected) => {
    expect(parseCategoryPrefs(record)).toEqual(expected);
  });

  it("keeps at most the first 5,000 ids of the order", () => {
    const order = Array.from({ length: 5_100 }, (_, i) => String(i));
    const parsed = parseCategoryPrefs({ states: {}, order })!;
    expect(parsed.order).toHaveLength(5_000);
    expect(parsed.order[4_999]).toBe("4999");
  });

  it("reads a map of them by key, leaving a list or no map alone", () => {
    expect(parseCategoryPrefsMap([])).toBeNull();
    expect(parseCategoryPrefsMap("x")).toBeNull();
    expect(
      parseCategoryPrefsMap({
        "acc|live": { states: { a: "hidden" }, order: [], at: 1 },
        "bad|live": { order: [] },
        ["k".repeat(301)]: { states: {}, order: [], at: 1 },
      }),
    ).toEqual({ "acc|live": { states: { a: "hidden" }, order: [], at: 1 } });
  });
});

describe("household account, parental code, removed accounts", () => {
  it.each([
    [
      { account: "a~b", device: "Salon", at: 5 },
      { account: "a~b", device: "Salon", at: 5 },
    ],
    [
      { account: "a~b", device: "d".repeat(50), at: 5 },
      { account: "a~b", device: "d".repeat(40), at: 5 },
    ],
    [{ account: "a".repeat(301), device: "", at: 5 }, null],
    [{ account: "a~b", at: 5 }, null],
    [{ account: "a~b", device: "", at: NaN }, null],
    [[], null],
  ])("household account %j", (record, expected) => {
    expect(parseHouseholdAccount(record)).toEqual(expected);
  });

  it.each([
    [{ hash: "a".repeat(64), at: 1 }, true],
    [{ hash: "", at: 1 }, true],
    [{ hash: "A".repeat(64), at: 1 }, false],
    [{ hash: "a".repeat(63), at: 1 }, false],
    [{ hash: "a".repeat(64), at: "1" }, false],
    [null, false],
  ])("parental code %j accepted: %s", (record, accepted) => {
    expect(parseParentalPin(record) !== null).toBe(accepted);
  });

  it("keeps the last 50 valid removed accounts in saved order", () => {
    const saved: Record<string, unknown> = { ["k".repeat(301)]: 1, bad: "1" };
    for (let i = 0; i < 60; i++) saved[`acc${i}`] = i;
    const parsed = parseRemovedAccounts(saved);
    expect(Object.keys(parsed)).toHaveLength(50);
    expect(Object.keys(parsed)[0]).toBe("acc10");
    expect(parseRemovedAccounts([1, 2])).toEqual({});
  });
});
