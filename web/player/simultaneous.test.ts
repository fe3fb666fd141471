import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../app/state/store";
import { resetAppStore } from "../app/state/testing/resetStore";
import type { Subscription } from "../catalog/types";
import { setSimultaneous, simultaneousCount, simultaneousTexts } from "./simultaneous";

const NOW = 1_700_000_000_000;

function sub(id: string, extra: Partial<Subscription> = {}): Subscription {
  return {
    id,
    name: id,
    baseUrl: "http://a.example",
    username: "u",
    password: "p",
    createdAt: 1,
    ...extra,
  };
}

describe("simultaneousCount", () => {
  it.each([
    ["own record wins", { count: 2, at: 5 }, "3", 2],
    ["own record of 3", { count: 3, at: 0 }, undefined, 3],
    ["own count out of range falls back", { count: 4, at: 5 }, "2", 2],
    ["own count not an integer falls back", { count: 1.5, at: 5 }, undefined, 1],
    ["own time not finite falls back", { count: 2, at: NaN }, 3, 3],
    ["no record, text from the provider", undefined, "2", 2],
    ["no record, capped at 3", undefined, "10", 3],
    ["no record, rounded down", undefined, 2.9, 2],
    ["no record, zero", undefined, "0", 1],
    ["no record, garbage", undefined, "lots", 1],
    ["no record, absent", undefined, undefined, 1],
  ])("%s", (_, own, max, expected) => {
    const subscription = sub("a", own ? { simultaneous: own } : {});
    const info = max === undefined ? null : { max_connections: max };
    expect(simultaneousCount(subscription, info)).toBe(expected);
  });
});

describe("setSimultaneous", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
    resetAppStore();
  });
  afterEach(() => vi.useRealTimers());

  it("sets the record on every subscription of the same account and leaves others", () => {
    const other = sub("c", { baseUrl: "http://b.example" });
    appStore
      .getState()
      .setProfiles([
        sub("a"),
        sub("b", { baseUrl: " HTTP://A.example/ ", name: "same account" }),
        other,
      ]);
    setSimultaneous("a", 2);
    const [a, b, c] = appStore.getState().profiles;
    expect(a.simultaneous).toEqual({ count: 2, at: NOW });
    expect(b.simultaneous).toEqual({ count: 2, at: NOW });
    expect(c).toBe(other);
  });

  it("stamps later than an earlier choice made with a faster clock", () => {
    appStore.getState().setProfiles([sub("a", { simultaneous: { count: 1, at: NOW + 5000 } })]);
    setSimultaneous("a", 3);
    expect(appStore.getState().profiles[0].simultaneous).toEqual({ count: 3, at: NOW + 5001 });
  });

  it.each([
    ["unknown subscription", "zz", 2],
    ["zero", "a", 0],
    ["above the maximum", "a", 4],
    ["not an integer", "a", 1.5],
    ["not a number", "a", NaN],
  ])("ignores %s", (_, id, count) => {
    appStore.getState().setProfiles([sub("a")]);
    const before = appStore.getState().profiles;
    setSimultaneous(id, count);
    expect(appStore.getState().profiles).toBe(before);
  });
});

it("simultaneousTexts falls back to French and fills the name", () => {
  expect(simultaneousTexts("xx").title).toBe(simultaneousTexts("fr").title);
  expect(simultaneousTexts.text("en", "help", { name: "Home" })).toContain("“Home”");
});
