import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "./store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../testing/records";

const NOW_MS = 1_700_000_000_000;
const programme = { title: "Le Grand Débat", start: 1_699_990_000, stop: 1_699_993_600 };
const state = () => appStore.getState();

beforeEach(() => {
  resetAppStore();
  vi.spyOn(Date, "now").mockReturnValue(NOW_MS);
});
afterEach(() => vi.restoreAllMocks());

describe("keepReplay and forgetKeptReplay", () => {
  it("keeps nothing without an active subscription", () => {
    const before = state();
    state().keepReplay(5, programme, 0);
    expect(state()).toBe(before);
  });

  it("keeps under the active subscription, later stamps in the same millisecond", () => {
    state().setProfiles([subscription("s1")]);
    state().setActiveProfile("s1");
    state().keepReplay(5, programme, 1_700_100_000);
    state().keepReplay(5, { ...programme, title: "x".repeat(100) }, 1_700_100_000);
    const entry = state().replayKept["s1:5_1699990000"];
    expect(entry).toEqual({
      title: "x".repeat(80),
      stop: 1_699_993_600,
      until: 1_700_100_000,
      at: NOW_MS + 1,
    });
    state().forgetKeptReplay("s1:5_1699990000");
    expect(state().replayKept["s1:5_1699990000"]).toEqual({
      title: "",
      stop: 0,
      until: 0,
      at: NOW_MS + 2,
      removed: true,
    });
    const kept = state().replayKept;
    state().forgetKeptReplay("s1:5_1699990000");
    state().forgetKeptReplay("s1:6_1");
    expect(state().replayKept).toBe(kept);
  });
});
