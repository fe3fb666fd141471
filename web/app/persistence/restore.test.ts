import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../state/store";
import { defaultPlaybackPreference } from "../../household/state/settingsSlice";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { restoreSavedState } from "./restore";
import { serializeSavedState } from "./testing/savedText";

const state = () => appStore.getState();
const viewer = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  name: id,
  color: 0,
  kids: false,
  at: 1,
  ...extra,
});
const m3uStream = (id: number, extra: Record<string, unknown> = {}) => ({
  stream_id: id,
  num: id,
  name: `Ch ${id}`,
  stream_type: "live",
  direct_source: `http://h/${id}.ts`,
  category_id: "m3u:News",
  ...extra,
});

beforeEach(() => resetAppStore());

describe("restoreSavedState", () => {
  it.each([
    ["[]", "Invalid saved state"],
    ["5", "Invalid saved state"],
    ['"text"', "Invalid saved state"],
    ['{"version":2,"locale":"de"}', "Unsupported saved state"],
    ['{"version":"1"}', "Unsupported saved state"],
  ])("refuses %s", (text, message) => {
    const before = serializeSavedState(state());
    expect(() => restoreSavedState(text)).toThrow(message);
    expect(serializeSavedState(state())).toBe(before);
  });

  it("lets a syntax error through and takes a record without version as version 1", () => {
    expect(() => restoreSavedState("{")).toThrow(SyntaxError);
    restoreSavedState({ locale: "de", bufferSize: "large" });
    expect(state().locale).toBe("de");
    expect(state().bufferSize).toBe("large");
  });

  it.each([
    [{ playbackPreference: "integrated" }, defaultPlaybackPreference],
    [{ playbackPreference: "integrated", playbackChosen: true }, "integrated"],
    [{ playbackPreference: "external" }, "external"],
    [{ playbackPreference: "mpv", playbackChosen: true }, defaultPlaybackPreference],
  ])("playback preference of %j is %s", (saved, expected) => {
    appStore.setState({
      playbackPreference: defaultPlaybackPreference === "auto" ? "external" : "auto",
    });
    appStore.setState({ playbackPreference: defaultPlaybackPreference });
    restoreSavedState(saved);
    expect(state().playbackPreference).toBe(expected);
  });

  it.each([
    ["bufferSize", "xlarge", "xlarge"],
    ["bufferSize", "huge", "normal"],
    ["stillWatchingHours", 0, 0],
    ["stillWatchingHours", 1, 3],
    ["startScreen", "lastChannel", "lastChannel"],
    ["startScreen", "home", "usual"],
    ["groupQualities", false, false],
    ["groupQualities", "false", true],
    ["displayDensity", "large", "large"],
    ["displayDensity", "tiny", "auto"],
    ["locale", "it", "it"],
  ])("%s %j gives %j", (field, saved, expected) => {
    appStore.setState({ locale: "fr" });
    restoreSavedState({ [field]: saved });
    expect(state()[field as "bufferSize"]).toBe(expected);
  });

  it("ignores a language outside the four", () => {
    appStore.setState({ locale: "fr" });
    restoreSavedState({ locale: "es" });
    expect(state().locale).toBe("fr");
  });

  it("restores valid subscriptions and activates the saved one", () => {
    const a = subscription("a");
    restoreSavedState({
      profiles: [a, { ...subscription("b"), createdAt: "1" }, { id: 5 }, "x"],
      activeProfileId: "a",
      source: "xtream",
    });
    expect(state().profiles).toEqual([a]);
    expect(state().activeProfileId).toBe("a");
    expect(state().source).toBe("xtream");
    restoreSavedState({ profiles: [a], activeProfileId: "gone" });
    expect(state().activeProfileId).toBeNull();
    expect(state().source).toBeNull();
  });

  it("an imported list replaces the active subscription, keeping only well-formed records", () => {
    restoreSavedState({
      profiles: [subscription("a")],
      activeProfileId: "a",
      source: "m3u",
      playlist: {
        streams: [
          m3uStream(1),
          m3uStream(2, { stream_type: "movie" }),
          m3uStream(3, { direct_source: 3 }),
          m3uStream(1.5),
        ],
        categories: [
          { category_id: "m3u:News", category_name: "News" },
          { category_id: 1, category_name: "x" },
        ],
      },
    });
    expect(state().source).toBe("m3u");
    expect(state().activeProfileId).toBeNull();
    expect(state().liveStreams).toEqual([m3uStream(1)]);
    expect(state().liveCategories).toEqual([{ category_id: "m3u:News", category_name: "News" }]);
  });

  it("makes main active when the saved active viewer is deleted, and drops that viewer's data", () => {
    restoreSavedState({
      viewers: [viewer("main"), viewer("n-a", { deleted: true }), viewer("n-b")],
      activeViewerId: "n-a",
      viewerData: {
        "n-a": { favorites: [1] },
        "n-b": { favorites: [2] },
        main: { favorites: [3] },
      },
      favorites: [4],
    });
    expect(state().activeViewerId).toBe("main");
    expect(Object.keys(state().viewerData)).toEqual(["n-b"]);
    expect(state().viewerData["n-b"].favorites).toEqual([2]);
    expect(state().favorites).toEqual([4]);
  });

  it("restores content languages even while a kids viewer is active", () => {
    restoreSavedState({
      viewers: [viewer("main"), viewer("n-k", { kids: true })],
      activeViewerId: "n-k",
      contentLanguages: [
        "fr",
        "x-ar",
        "EN",
        "fren",
        5,
        ...Array.from({ length: 40 }, (_, i) => `l${i}`),
      ],
      unlabelledCategories: false,
      settingsAt: { languages: 11, sort: "x" },
    });
    expect(state().contentLanguages).toHaveLength(30);
    expect(state().contentLanguages!.slice(0, 3)).toEqual(["fr", "x-ar", "l0"]);
    expect(state().unlabelledCategories).toBe(false);
    expect(state().settingsAt).toEqual({ languages: 11, sort: 0 });
  });

  it("leaves content languages alone when they were not saved", () => {
    appStore.setState({ contentLanguages: ["de"], unlabelledCategories: false });
    restoreSavedState({ contentLanguages: "fr", unlabelledCategories: true });
    expect(state().contentLanguages).toEqual(["de"]);
    expect(state().unlabelledCategories).toBe(false);
    restoreSavedState({ contentLanguages: null });
    expect(state().contentLanguages).toBeNull();
    expect(state().unlabelledCategories).toBe(true);
  });

  it("takes the saved sort stamps over the ones the sort actions make", () => {
    restoreSavedState({
      catalogSort: { movies: "rating", series: "top" },
      settingsAt: { languages: 1, sort: 2 },
    });
    expect(state().catalogSort).toEqual({ movies: "rating", series: "provider" });
    expect(state().settingsAt).toEqual({ languages: 1, sort: 2 });
  });

  it("sets a filter only when something of it is valid", () => {
    const before = state().catalogFilters.series;
    restoreSavedState({
      catalogFilters: { movies: { rating: 7, uhd: "yes" }, series: { rating: 2 } },
    });
    expect(state().catalogFilters.movies).toEqual({ rating: 7 });
    expect(state().catalogFilters.series).toBe(before);
  });

  it.each([
    [{ quickStartDone: true }, true],
    [{ quickStartDone: false, source: "xtream" }, false],
    [{ source: "xtream" }, true],
    [{ source: "demo" }, false],
    [{}, false],
  ])("first-run guide done for %j: %s", (saved, expected) => {
    restoreSavedState(saved);
    expect(state().quickStartDone).toBe(expected);
  });

  it("restores the parental code, category preferences and the household account when valid", () => {
    const pin = { hash: "b".repeat(64), at: 3 };
    restoreSavedState({
      parentalPin: pin,
      categoryPrefs: { "k|live": { states: { "1": "locked" }, order: ["1"], at: 2 } },
      householdAccount: { account: "a~b", device: "", at: 4 },
      removedAccounts: { "x~y": 9 },
    });
    expect(state().parentalPin).toEqual(pin);
    expect(state().categoryPrefs).toEqual({
      "k|live": { states: { "1": "locked" }, order: ["1"], at: 2 },
    });
    expect(state().householdAccount).toEqual({ account: "a~b", device: "", at: 4 });
    expect(state().removedAccounts).toEqual({ "x~y": 9 });
    restoreSavedState({ parentalPin: { hash: "nope", at: 1 }, categoryPrefs: [] });
    expect(state().parentalPin).toEqual(pin);
    expect(Object.keys(state().categoryPrefs)).toEqual(["k|live"]);
  });
});
