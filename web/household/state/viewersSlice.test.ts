import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Viewer } from "../types";
import { assignAvatars, viewerAvatar } from "../avatars";
import { emptyViewerData } from "../../catalog/records/viewerData";
import { appStore } from "./store";
import { noSeriesNews } from "../../catalog/state/catalogReset";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel, movie, subscription } from "../../catalog/testing/records";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const state = () => appStore.getState();
const viewer = (id: string, extra: Partial<Viewer> = {}): Viewer => ({
  id,
  name: id,
  color: 1,
  kids: false,
  at: 5,
  ...extra,
});

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => vi.useRealTimers());

describe("switchViewer", () => {
  it("swaps each viewer's data in and out, and the selected lists follow", () => {
    a.saveViewer(viewer("n-b"));
    a.setLiveStreams([channel(1), channel(2), channel(3)]);
    a.setMovies([movie(7), movie(8)]);
    a.setSelectedCategoryId("favorites");
    a.setSelectedMovieCategoryId("favorites");
    a.toggleFavorite(2);
    a.toggleMovieFavorite(8);
    a.addToHistory(3);
    a.setViewerTracks("main", { audio: "fr" });
    const mainData = {
      favorites: state().favorites,
      history: state().history,
      movieFavorites: state().movieFavorites,
      audioLanguage: "fr",
    };

    a.switchViewer("n-b");
    expect(state()).toMatchObject({ activeViewerId: "n-b", ...emptyViewerData() });
    expect(state().filteredStreams).toEqual([]);
    expect(state().viewerData).toEqual({ main: expect.objectContaining(mainData) });
    a.toggleFavorite(1);
    expect(state().filteredStreams.map((c) => c.stream_id)).toEqual([1]);

    a.switchViewer("main");
    expect(state()).toMatchObject({ activeViewerId: "main", ...mainData });
    expect(state().filteredStreams.map((c) => c.stream_id)).toEqual([2]);
    expect(state().filteredMovies.map((m) => m.stream_id)).toEqual([8]);
    expect(Object.keys(state().viewerData)).toEqual(["n-b"]);
    expect(state().viewerData["n-b"].favorites).toEqual([1]);
  });

  it("stops playback and resets the series news", () => {
    a.saveViewer(viewer("n-b"));
    a.playStream(channel(1), "http://x/1.ts");
    appStore.setState({ seriesNews: { "4": "episode" } });
    a.switchViewer("n-b");
    expect(state().player).toEqual({
      url: null,
      title: "",
      isLoading: false,
      isPlaying: false,
      error: null,
    });
    expect(state().seriesNews).toBe(noSeriesNews);
  });

  it.each([
    ["the active viewer", "main"],
    ["an unknown viewer", "n-x"],
    ["a deleted viewer", "n-gone"],
  ])("to %s changes nothing", (_name, id) => {
    a.saveViewer(viewer("n-gone", { deleted: true, name: "" }));
    const updates = countUpdates();
    a.switchViewer(id);
    expect(updates()).toBe(0);
  });
});

describe("saveViewer and removeViewer", () => {
  it("appends a new viewer and replaces a known one in place", () => {
    a.saveViewer(viewer("n-a"));
    a.saveViewer(viewer("n-b"));
    a.saveViewer(viewer("n-a", { name: "Anna" }));
    expect(state().viewers.map((v) => [v.id, v.name])).toEqual([
      ["main", ""],
      ["n-a", "Anna"],
      ["n-b", "n-b"],
    ]);
  });

  it("turns a removed viewer into a tombstone with a later stamp and drops its data", () => {
    a.saveViewer(viewer("n-a", { at: NOW + 50 }));
    appStore.setState({ viewerData: { "n-a": emptyViewerData() } });
    a.removeViewer("n-a");
    expect(state().viewers[1]).toEqual({
      id: "n-a",
      name: "",
      color: 1,
      kids: false,
      at: NOW + 51,
      deleted: true,
    });
    expect(state().viewerData).toEqual({});
  });

  it("removing the active viewer switches to main first and stops playback", () => {
    a.saveViewer(viewer("n-a"));
    a.switchViewer("n-a");
    a.toggleFavorite(9);
    a.playStream(channel(1), "http://x/1.ts");
    a.removeViewer("n-a");
    expect(state()).toMatchObject({ activeViewerId: "main", favorites: [], player: { url: null } });
    expect(state().viewerData).toEqual({});
    expect(state().viewers[1].deleted).toBe(true);
  });

  it("freezes the others' automatic pictures, so a removal changes none of them", () => {
    a.saveViewer(viewer("n-a"));
    a.saveViewer(viewer("n-b", { avatarAt: 7 }));
    const pictures = () =>
      Object.fromEntries(state().viewers.map((v) => [v.id, [v.avatar, v.avatarAt]]));
    const third = assignAvatars(state().viewers).get("n-b");
    expect(pictures()).toEqual({
      // Frozen at the time of the save that froze it: the saved viewer's `at`, 5.
      main: [assignAvatars([viewer("main")]).get("main"), 5],
      "n-a": [expect.any(String), 7],
      "n-b": [undefined, 7],
    });
    a.removeViewer("n-a");
    expect(viewerAvatar(state().viewers[2], state().viewers)).toBe(third);
    expect(state().viewers[2]).toMatchObject({ avatar: third, avatarAt: NOW });
  });

  it("never removes the main viewer", () => {
    const updates = countUpdates();
    a.removeViewer("main");
    expect(updates()).toBe(0);
  });
});

describe("setViewerTracks", () => {
  it("for an inactive viewer sets its entry only, null meaning the interface language", () => {
    a.saveViewer(viewer("n-a"));
    appStore.setState({
      viewerData: {
        "n-a": { ...emptyViewerData(), audioLanguage: "de", seriesTracks: { s1: { audio: "en" } } },
      },
    });
    a.setViewerTracks("main", { audio: "it", subtitles: "auto" });
    const active = {
      audioLanguage: state().audioLanguage,
      subtitleLanguage: state().subtitleLanguage,
    };
    a.setViewerTracks("n-a", { audio: null, forgetSeries: true });
    expect(state().viewerData["n-a"]).toMatchObject({
      audioLanguage: null,
      subtitleLanguage: null,
      seriesTracks: {},
      tracksAt: NOW,
    });
    expect({
      audioLanguage: state().audioLanguage,
      subtitleLanguage: state().subtitleLanguage,
    }).toEqual(active);
    expect(active).toEqual({ audioLanguage: "it", subtitleLanguage: "auto" });
  });

  it("with no value keeps the languages and only stamps the time", () => {
    a.setViewerTracks("main", { audio: "orig" });
    vi.setSystemTime(NOW + 10);
    a.setViewerTracks("main", {});
    expect(state()).toMatchObject({
      audioLanguage: "orig",
      subtitleLanguage: null,
      tracksAt: NOW + 10,
    });
  });

  it("gives fresh data to a viewer that has none", () => {
    a.setViewerTracks("n-new", { subtitles: "fr" });
    expect(state().viewerData["n-new"]).toEqual({
      ...emptyViewerData(),
      subtitleLanguage: "fr",
      tracksAt: NOW,
    });
  });
});

describe("remembered versions, kept replays, series seen", () => {
  it.each([
    ["rememberMovieVersion", "movieVersions"],
    ["rememberSeriesVersion", "seriesVersions"],
  ] as const)("%s keeps valid keys with growing stamps within one millisecond", (action, field) => {
    a[action]("t:42", 7, "3.fr");
    a[action]("t:42", 8, "4");
    expect(state()[field]).toEqual({ "t:42": { id: 8, tags: "4", at: NOW + 1 } });
    const before = state();
    a[action]("n:no year", 1, "3");
    expect(state()).toBe(before);
  });

  it("keeps a replay under the active subscription, and forgets it as a tombstone", () => {
    const updates = countUpdates();
    a.keepReplay(12, { title: "x".repeat(100), start: 1000, stop: 4600 }, 0);
    expect(updates()).toBe(0);
    a.setProfiles([subscription("s1")]);
    a.setActiveProfile("s1");
    a.keepReplay(12, { title: "x".repeat(100), start: NOW / 1000, stop: NOW / 1000 + 3600 }, 0);
    const key = `s1:12_${NOW / 1000}`;
    expect(state().replayKept[key]).toEqual({
      title: "x".repeat(80),
      stop: NOW / 1000 + 3600,
      until: 0,
      at: NOW,
    });
    a.forgetKeptReplay(key);
    expect(state().replayKept[key]).toEqual({
      title: "",
      stop: 0,
      until: 0,
      at: NOW + 1,
      removed: true,
    });
    const before = state();
    a.forgetKeptReplay(key);
    a.forgetKeptReplay("s1:missing_1");
    expect(state()).toBe(before);
  });

  it("merges series seen and changes nothing when nothing is newer", () => {
    a.noteSeriesSeen({ "s1:5": { modified: 10, at: 100 } });
    const before = state();
    a.noteSeriesSeen({ "s1:5": { modified: 9, at: 50 } });
    a.noteSeriesSeen({ "s1:5": { modified: 11, at: 500, baseline: true } });
    expect(state()).toBe(before);
    a.noteSeriesSeen({ "s1:5": { modified: 12, at: 200 } });
    expect(state().seriesSeen["s1:5"].modified).toBe(12);
  });
});
