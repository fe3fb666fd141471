import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { accountKey } from "../accountKey";
import { emptyViewerData } from "../records/viewerData";
import { appStore } from "./store";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel, subscription } from "../testing/records";
import { loadedCatalogue } from "../testing/loadedCatalogue";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const state = () => appStore.getState();

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => vi.useRealTimers());

describe("subscriptions", () => {
  it("activates an existing subscription with a catalogue reset", () => {
    a.setProfiles([subscription("s1"), subscription("s2")]);
    loadedCatalogue("s1");
    expect(state()).toMatchObject({ source: "xtream", activeProfileId: "s1" });
    a.setActiveProfile("s2");
    expect(state()).toMatchObject({
      source: "xtream",
      activeProfileId: "s2",
      liveStreams: [],
      filteredStreams: [],
      movies: [],
      epgData: {},
      player: { url: null, title: "", isLoading: false, isPlaying: false, error: null },
    });
  });

  it("does nothing when the subscription is already the active source", () => {
    a.setProfiles([subscription("s1")]);
    loadedCatalogue("s1");
    const before = state();
    a.setActiveProfile("s1");
    expect(state()).toBe(before);
  });

  it.each([
    ["an unknown id", "nope"],
    ["null", null],
  ])("with %s leaves no source and no catalogue, also after an M3U import", (_name, id) => {
    a.setProfiles([subscription("s1")]);
    a.importPlaylist([channel(5)], [{ category_id: "1", category_name: "News" }]);
    expect(state()).toMatchObject({ source: "m3u", activeProfileId: null });
    a.setActiveProfile(id);
    expect(state()).toMatchObject({
      source: null,
      activeProfileId: null,
      liveStreams: [],
      liveCategories: [],
    });
  });

  it("imports a list as the live source", () => {
    a.setProfiles([subscription("s1")]);
    loadedCatalogue("s1");
    const categories = [{ category_id: "1", category_name: "News" }];
    a.importPlaylist([channel(5), channel(6, "2")], categories);
    expect(state()).toMatchObject({
      source: "m3u",
      activeProfileId: null,
      liveCategories: categories,
      movies: [],
      player: { url: null },
    });
    expect(state().filteredStreams.map((c) => c.stream_id)).toEqual([5, 6]);
  });

  it("activateProfile records the household's subscription", () => {
    const s1 = subscription("s1");
    a.setProfiles([s1]);
    a.activateProfile("s1");
    expect(state()).toMatchObject({
      activeProfileId: "s1",
      householdAccount: { account: accountKey(s1), device: "", at: NOW },
    });
    const before = state();
    a.activateProfile("unknown");
    expect(state()).toBe(before);
  });

  it("addProfile appends and forgets the account's removal", () => {
    const s1 = subscription("s1");
    appStore.setState({ removedAccounts: { [accountKey(s1)]: 5, other: 6 } });
    a.addProfile(s1);
    expect(state().profiles).toEqual([s1]);
    expect(state().removedAccounts).toEqual({ other: 6 });
  });

  it.each([
    ["the name", { name: "Renamed" }, false],
    ["the password", { password: "new" }, true],
    ["the address", { baseUrl: "http://other.test" }, true],
    ["the user name", { username: "other" }, true],
  ])(
    "updateProfile changing %s of the active one resets the catalogue: %s",
    (_name, change, reset) => {
      a.setProfiles([subscription("s1")]);
      loadedCatalogue("s1");
      a.updateProfile({ ...subscription("s1"), ...change });
      expect(state().profiles[0]).toEqual({ ...subscription("s1"), ...change, updatedAt: NOW });
      expect(state().liveStreams.length).toBe(reset ? 0 : 2);
      expect(state().player.url).toBe(reset ? null : "http://x/1.ts");
      expect(state().activeProfileId).toBe("s1");
    },
  );

  it("updateProfile keeps a given change time and ignores unknown ids", () => {
    a.setProfiles([subscription("s1")]);
    a.updateProfile({ ...subscription("s1"), updatedAt: 42 });
    expect(state().profiles[0].updatedAt).toBe(42);
    const before = state();
    a.updateProfile(subscription("s9"));
    expect(state()).toBe(before);
  });
});

describe("removeProfile", () => {
  it("purges the subscription's keys from every viewer, not keys that merely contain its id", () => {
    const s1 = subscription("s1");
    a.setProfiles([s1, subscription("s2")]);
    a.setActiveProfile("s1");
    const keys = ["s1:movie:1", "s2:movie:1", "xs1:movie:2", "s2:episode:s1:3"];
    const resumePositions = Object.fromEntries(
      keys.map((k) => [k, { time: 60, duration: 600, at: 1 }]),
    );
    const watched = Object.fromEntries(keys.map((k) => [k, 1]));
    const kept = {
      "s1:5_100": { title: "t", stop: 1, until: 0, at: 1 },
      "s2:5_100": { title: "t", stop: 1, until: 0, at: 1 },
    };
    const seen = { "s1:7": { modified: 1, at: 1 }, "s2:7": { modified: 1, at: 1 } };
    appStore.setState({
      resumePositions,
      watched,
      replayKept: kept,
      seriesSeen: seen,
      viewerData: {
        "n-1": {
          ...emptyViewerData(),
          resumePositions,
          watched,
          replayKept: kept,
          seriesSeen: seen,
        },
      },
    });
    a.removeProfile("s1", 777);
    const left = ["s2:movie:1", "xs1:movie:2", "s2:episode:s1:3"];
    const s = state();
    expect(s).toMatchObject({ activeProfileId: null, source: null });
    expect(s.profiles.map((p) => p.id)).toEqual(["s2"]);
    expect(s.removedAccounts).toEqual({ [accountKey(s1)]: 777 });
    for (const data of [s, s.viewerData["n-1"]]) {
      expect(Object.keys(data.resumePositions)).toEqual(left);
      expect(Object.keys(data.watched)).toEqual(left);
      expect(Object.keys(data.replayKept)).toEqual(["s2:5_100"]);
      expect(Object.keys(data.seriesSeen)).toEqual(["s2:7"]);
    }
  });

  it("keeps the last 50 removed accounts, an account already listed keeping its place", () => {
    const again = subscription("again");
    const fresh = subscription("fresh");
    const removed: Record<string, number> = {};
    for (let i = 0; i < 50; i++) removed[i === 1 ? accountKey(again) : `k${i}`] = i;
    a.setProfiles([again, fresh]);
    appStore.setState({ removedAccounts: removed });
    a.removeProfile("again");
    let keys = Object.keys(state().removedAccounts);
    expect(keys.length).toBe(50);
    expect(keys[1]).toBe(accountKey(again));
    expect(state().removedAccounts[accountKey(again)]).toBe(NOW);
    a.removeProfile("fresh", 9);
    keys = Object.keys(state().removedAccounts);
    expect(keys.length).toBe(50);
    expect(keys[0]).toBe(accountKey(again));
    expect(keys.at(-1)).toBe(accountKey(fresh));
  });

  it("changes nothing for an unknown subscription without data", () => {
    a.setProfiles([subscription("s1")]);
    const updates = countUpdates();
    a.removeProfile("s9");
    expect(updates()).toBe(0);
  });
});
