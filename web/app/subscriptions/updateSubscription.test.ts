import { beforeEach, describe, expect, it } from "vitest";
import { accountKey } from "../../catalog/accountKey";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { updateSubscription } from "./updateSubscription";

const prefs = (at: number) => ({ states: { "1": "hidden" as const }, order: [], at });

beforeEach(() => {
  resetAppStore();
  appStore.setState({ profiles: [subscription("a", { updatedAt: 5 })] });
});

describe("editing a stored subscription", () => {
  it("a new user name carries the category preferences and the household's choice over", () => {
    const old = accountKey(appStore.getState().profiles[0]);
    appStore.setState({
      categoryPrefs: { [`${old}|live`]: prefs(1), [`${old}|movies`]: prefs(2) },
      householdAccount: { account: old, device: "TV", at: 1 },
    });
    const saved = updateSubscription("a", { username: "bob" });
    const key = accountKey({ baseUrl: "http://a.test:8080", username: "bob" });
    const s = appStore.getState();
    expect(saved).toMatchObject({ id: "a", username: "bob", updatedAt: 5 });
    expect(s.profiles[0].username).toBe("bob");
    expect(s.categoryPrefs[`${key}|live`]).toEqual(prefs(1));
    expect(s.categoryPrefs[`${key}|movies`]).toEqual(prefs(2));
    expect(s.categoryPrefs[`${old}|live`]).toEqual(prefs(1));
    expect(s.householdAccount).toMatchObject({ account: key, device: "" });
  });

  it("a new name alone leaves the per-account data as it was", () => {
    const before = appStore.getState();
    updateSubscription("a", { name: "Renamed" });
    const s = appStore.getState();
    expect(s.profiles[0].name).toBe("Renamed");
    expect(s.categoryPrefs).toBe(before.categoryPrefs);
    expect(s.householdAccount).toBe(before.householdAccount);
  });

  it("an unknown id changes nothing", () => {
    const before = appStore.getState().profiles;
    expect(updateSubscription("zz", { name: "x" })).toBeNull();
    expect(appStore.getState().profiles).toBe(before);
  });
});
