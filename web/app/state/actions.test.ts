import { describe, expect, it } from "vitest";
import * as actions from "./actions";
import { appStore } from "./store";

describe("module actions", () => {
  it("exports every action of the store as a plain function", () => {
    const state = appStore.getState();
    const names = Object.keys(state).filter(
      (k) => typeof state[k as keyof typeof state] === "function",
    );
    expect(names.length).toBeGreaterThan(50);
    expect(Object.keys(actions).sort()).toEqual(names.sort());
    for (const name of names) {
      expect(actions[name as keyof typeof actions]).toBe(state[name as keyof typeof state]);
    }
  });

  it("starts with the 58 fields of the central state", () => {
    const state = appStore.getState();
    const fields = Object.keys(state).filter(
      (k) => typeof state[k as keyof typeof state] !== "function",
    );
    expect(fields.length).toBe(58);
  });
});
