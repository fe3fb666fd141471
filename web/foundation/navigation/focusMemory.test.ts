import { beforeEach, describe, expect, it } from "vitest";
import {
  FOCUS_MEMORY_KEYS,
  clearFocusMemory,
  getFocusMemory,
  screenMemoryKey,
  setFocusMemory,
} from "./focusMemory";
import { appStore } from "../state/store";
import { resetAppStore } from "../state/testing/resetStore";

beforeEach(() => {
  resetAppStore();
  clearFocusMemory();
});

describe("focus memory", () => {
  it("reads a missing key as the top of the list, and merges writes", () => {
    expect(getFocusMemory("films")).toEqual({ index: 0, top: 0 });
    setFocusMemory("films", { index: 7, id: "m7" });
    setFocusMemory("films", { top: 420 });
    expect(getFocusMemory("films")).toEqual({ index: 7, id: "m7", top: 420 });
  });

  it("hands out copies, so a caller cannot change what is remembered", () => {
    setFocusMemory("films", { index: 3 });
    getFocusMemory("films").index = 99;
    expect(getFocusMemory("films").index).toBe(3);
  });

  it("drops the key written least recently, not the one read least recently", () => {
    for (let i = 0; i < FOCUS_MEMORY_KEYS; i++) setFocusMemory(`k${i}`, { index: i });
    setFocusMemory("k0", { top: 5 }); // k0 is now the newest write
    for (let i = 1; i < FOCUS_MEMORY_KEYS; i++) getFocusMemory(`k${i}`); // reads change nothing
    setFocusMemory("k200", { index: 200 });
    expect(getFocusMemory("k1")).toEqual({ index: 0, top: 0 });
    expect(getFocusMemory("k0")).toEqual({ index: 0, top: 5 });
    expect(getFocusMemory("k2").index).toBe(2);
    expect(getFocusMemory("k200").index).toBe(200);
  });

  it.each([
    ["the subscription", { activeProfileId: "b" }],
    ["the source", { source: "m3u" as const }],
  ])("forgets every position when %s changes", (_, patch) => {
    appStore.setState({ source: "xtream", activeProfileId: "a" });
    setFocusMemory("films", { index: 4 });
    setFocusMemory(screenMemoryKey("settings-focus"), { index: 2 });
    appStore.setState(patch);
    expect(getFocusMemory("films").index).toBe(0);
  });

  it("keeps positions through other state changes", () => {
    setFocusMemory("films", { index: 4 });
    appStore.setState({ view: "movies" });
    expect(getFocusMemory("films").index).toBe(4);
  });

  it("keys screen memory by source and subscription", () => {
    appStore.setState({ source: "xtream", activeProfileId: "a" });
    expect(screenMemoryKey("settings-focus")).toBe('["xtream","a","settings-focus"]');
  });
});
