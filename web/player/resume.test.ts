import { beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { currentReplayTime, currentResumeKey, progressSaver, resumeKey } from "./resume";
import { resetPlayerWorld, useSubscription, writeItem } from "./testing/playerFixtures";

const NOW = 1_700_000_000_000;
const resume = () => appStore.getState().resumePositions;

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  resetPlayerWorld();
  useSubscription();
  return () => vi.useRealTimers();
});

describe("resume keys", () => {
  it.each([
    ["film", "a:movie:7"],
    ["episode", "a:episode:70"],
    ["catch-up", "a:replay:12_1700000000"],
    ["channel", null],
  ] as const)("a %s: %s", (kind, key) => {
    writeItem(kind);
    expect(currentResumeKey()).toBe(key);
  });

  it("are none without an active subscription", () => {
    appStore.setState({ activeProfileId: null });
    writeItem("film");
    expect(currentResumeKey()).toBeNull();
    expect(resumeKey("movie", 7)).toBeNull();
    expect(progressSaver()).toBeNull();
  });
});

describe("progressSaver", () => {
  it("saves a film once it has a duration", () => {
    writeItem("film");
    const save = progressSaver()!;
    save(600, NaN);
    save(600, 0);
    expect(resume()).toEqual({});
    save(600, 5400);
    expect(resume()["a:movie:7"]).toEqual({ time: 600, duration: 5400, at: NOW });
  });

  it("gives an episode its series, season and number", () => {
    writeItem("episode");
    progressSaver()!(600, 1330);
    expect(resume()["a:episode:70"]).toEqual({
      time: 600,
      duration: 1330,
      at: NOW,
      series: 5,
      season: 1,
      episode: 2,
    });
  });

  it("leaves out a season without its number", () => {
    writeItem("episode", { episodeNumber: undefined });
    progressSaver()!(600, 1330);
    expect(resume()["a:episode:70"]).toEqual({ time: 600, duration: 1330, at: NOW, series: 5 });
  });

  it("counts a replay from the programme's start and remembers it for that record", () => {
    writeItem("catch-up", {
      replay: { title: "News", start: 1_700_000_000, stop: 1_700_003_600, offset: 600 },
    });
    const replay = appStore.getState().player.replay;
    progressSaver()!(100, 99_999);
    expect(resume()["a:replay:12_1700000000"]).toEqual({
      time: 700,
      duration: 3600,
      at: NOW,
      title: "News",
    });
    expect(currentReplayTime()).toBe(700);
    appStore.getState().setPlayer({ replay: { ...replay!, offset: 0 } });
    expect(currentReplayTime()).toBeUndefined();
  });

  it("caps a replay's position at the programme's length", () => {
    writeItem("catch-up");
    progressSaver()!(5000, 5000);
    expect(resume()["a:replay:12_1700000000"].time).toBe(3599);
  });

  it.each([
    ["a time-shifted live programme", "catch-up", { delayed: true }],
    ["a live channel", "channel", {}],
  ] as const)("keeps nothing for %s", (_, kind, replayExtra) => {
    writeItem(kind);
    const replay = appStore.getState().player.replay;
    if (replay) appStore.getState().setPlayer({ replay: { ...replay, ...replayExtra } });
    expect(progressSaver()).toBeNull();
  });
});
