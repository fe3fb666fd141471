import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ResumePosition } from "../records/resumeTypes";
import { appStore } from "./store";
import { MAX_RESUME_POSITIONS, MAX_WATCHED, saveResume } from "./resumePositions";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, subscription } from "../testing/records";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const state = () => appStore.getState();

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => vi.useRealTimers());

const FILM = "s1:movie:7";
const EPISODE = "s1:episode:70";
const REPLAY = "s1:replay:12_1000";
const old: ResumePosition = {
  time: 100,
  duration: 3600,
  at: 1,
  device: "Salon",
  series: 4,
  season: 1,
  episode: 2,
  title: "Old",
};

describe("saveResume", () => {
  it.each([
    // name, key, time, duration, meta, resume entry after (undefined = none), watched
    ["a film at 20 s deletes its entry", FILM, 20, 3600, {}, undefined, false],
    ["a film in its last 30 s deletes it and marks it", FILM, 3570, 3600, {}, undefined, true],
    [
      "a film in the middle keeps time, duration and now, nothing else",
      FILM,
      600,
      3600,
      { title: "T" },
      { time: 600, duration: 3600, at: NOW },
      false,
    ],
    [
      "an episode keeps its series and numbers",
      EPISODE,
      600,
      3600,
      {},
      { time: 600, duration: 3600, at: NOW, series: 4, season: 1, episode: 2 },
      false,
    ],
    [
      "an episode takes the given pair when both are there",
      EPISODE,
      600,
      3600,
      { series: 5, season: 3, episode: 9 },
      { time: 600, duration: 3600, at: NOW, series: 5, season: 3, episode: 9 },
      false,
    ],
    [
      "an episode ignores half a pair",
      EPISODE,
      600,
      3600,
      { season: 3 },
      { time: 600, duration: 3600, at: NOW, series: 4, season: 1, episode: 2 },
      false,
    ],
    ["a replay at 20 s keeps its older entry", REPLAY, 20, 3600, {}, old, false],
    [
      "a finished replay is kept one second before its end",
      REPLAY,
      3600,
      3600,
      {},
      { time: 3599, duration: 3600, at: NOW, title: "Old" },
      true,
    ],
    [
      "a replay takes the given title",
      REPLAY,
      90,
      3600,
      { title: "New" },
      { time: 90, duration: 3600, at: NOW, title: "New" },
      false,
    ],
  ])("%s", (_name, key, time, duration, meta, entry, watched) => {
    const maps = saveResume(
      { resumePositions: { [key]: old }, watched: {} },
      key,
      time,
      duration,
      meta,
      NOW,
    );
    expect(maps.resumePositions[key]).toEqual(entry);
    expect(Object.hasOwn(maps.watched, key)).toBe(watched);
  });

  it.each([
    ["an empty key", "", 100, 200],
    ["a non-finite time", FILM, NaN, 200],
    ["an infinite duration", FILM, 100, Infinity],
    ["a duration of 0", FILM, 0, 0],
  ])("changes nothing for %s", (_name, key, time, duration) => {
    const maps = { resumePositions: { [FILM]: old }, watched: {} };
    expect(saveResume(maps, key, time, duration)).toBe(maps);
  });

  it("marks a title watched only the first time", () => {
    const first = saveResume({ resumePositions: {}, watched: {} }, FILM, 3590, 3600, {}, 100);
    const again = saveResume(first, FILM, 3595, 3600, {}, 200);
    expect(again.watched).toEqual({ [FILM]: 100 });
    expect(again).toBe(first);
  });

  it("evicts the resume entry with the oldest stamp past 200", () => {
    const resumePositions: Record<string, ResumePosition> = {};
    for (let i = 0; i < MAX_RESUME_POSITIONS; i++)
      resumePositions[`s1:movie:${i}`] = { time: 60, duration: 600, at: 1000 + i };
    resumePositions["s1:movie:50"].at = 5;
    const maps = saveResume({ resumePositions, watched: {} }, "s1:movie:new", 60, 600, {}, NOW);
    expect(Object.keys(maps.resumePositions).length).toBe(MAX_RESUME_POSITIONS);
    expect(maps.resumePositions["s1:movie:50"]).toBeUndefined();
    expect(maps.resumePositions["s1:movie:new"]).toBeDefined();
  });

  it("evicts the oldest watched mark past 2,000, the first one on a tie", () => {
    const watched: Record<string, number> = {};
    for (let i = 0; i < MAX_WATCHED; i++) watched[`s1:movie:${i}`] = i < 3 ? 7 : 1000 + i;
    const maps = saveResume({ resumePositions: {}, watched }, "s1:movie:new", 600, 600, {}, NOW);
    expect(Object.keys(maps.watched).length).toBe(MAX_WATCHED);
    expect(maps.watched["s1:movie:0"]).toBeUndefined();
    expect(maps.watched["s1:movie:1"]).toBe(7);
    expect(maps.watched["s1:movie:new"]).toBe(NOW);
  });

  it("keeps the 50 newest replay entries of the subscription", () => {
    const resumePositions: Record<string, ResumePosition> = {
      "s2:replay:1_1": { time: 60, duration: 600, at: 0 },
    };
    for (let i = 0; i < 50; i++)
      resumePositions[`s1:replay:1_${i}`] = { time: 60, duration: 600, at: 100 + i };
    const maps = saveResume({ resumePositions, watched: {} }, "s1:replay:2_5", 60, 600, {}, NOW);
    const s1 = Object.keys(maps.resumePositions).filter((k) => k.startsWith("s1:"));
    expect(s1.length).toBe(50);
    expect(maps.resumePositions["s1:replay:1_0"]).toBeUndefined();
    expect(maps.resumePositions["s2:replay:1_1"]).toBeDefined();
  });
});

describe("saveResumePosition", () => {
  it("recomputes the film history only when its ids change", () => {
    a.setProfiles([subscription("s1")]);
    a.setActiveProfile("s1");
    a.setMovies([movie(7), movie(8)]);
    a.setSelectedMovieCategoryId("history");
    a.saveResumePosition("s1:movie:8", 60, 600);
    expect(state().filteredMovies.map((m) => m.stream_id)).toEqual([8]);
    const list = state().filteredMovies;
    a.saveResumePosition("s1:movie:8", 90, 600);
    expect(state().filteredMovies).toBe(list);
    vi.setSystemTime(NOW + 1000);
    a.saveResumePosition("s1:movie:7", 60, 600);
    expect(state().filteredMovies.map((m) => m.stream_id)).toEqual([7, 8]);
  });

  it("changes nothing when nothing is saved", () => {
    const updates = countUpdates();
    a.saveResumePosition(FILM, 10, 600);
    a.saveResumePosition(FILM, 10, -1);
    expect(updates()).toBe(0);
  });
});
