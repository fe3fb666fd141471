import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { appStore } from "../household/state/store";
import { BASE_TEXTS_EN } from "../i18n/base";
import { playExternally } from "./controller";
import { registerPlaybackGate } from "../household/playbackGates";
import {
  resetPlayerWorld,
  useSubscription,
  writeItem,
  type ItemKind,
} from "./testing/playerFixtures";

let shell: FakeShell;
const player = () => appStore.getState().player;

async function playing(kind: ItemKind) {
  writeItem(kind);
  await playExternally();
  return player().sessionId!;
}

const progress = (playbackId: string, time: unknown, duration: unknown, extra = {}) =>
  shell.emit("mpv-progress", {
    playbackId,
    time,
    duration,
    audio: null,
    subtitles: null,
    ...extra,
  });
const ended = (playbackId: string, failed: boolean) =>
  shell.emit("mpv-ended", { playbackId, failed });

beforeEach(() => {
  resetPlayerWorld();
  appStore.setState({ locale: "en" });
  useSubscription();
  shell = installFakeShell();
});
afterEach(() => shell.uninstall());

describe("mpv-ended", () => {
  it("of an older playback changes nothing", async () => {
    const old = await playing("film");
    writeItem("film", { url: player().url + "?b", movieId: 8 });
    await playExternally();
    const before = player();
    expect(ended(old, true)).toBe(1);
    progress(old, 900, 5400);
    expect(player()).toBe(before);
    expect(appStore.getState().resumePositions).toEqual({});
  });

  it("after a failure shows the launch error beside the item, with nothing playing", async () => {
    const id = await playing("film");
    const title = player().title;
    ended(id, true);
    // What waits for nothing playing (the search indexes, the new-episode checks) goes on.
    expect(player()).toMatchObject({
      url: null,
      error: BASE_TEXTS_EN.player.launchError,
      isPlaying: false,
      isLoading: false,
      mode: "external",
      movieId: 7,
      title,
    });
    ended(id, false);
    expect(player().error).toBe(BASE_TEXTS_EN.player.launchError);
  });

  it("of the current playback leaves nothing playing", async () => {
    const id = await playing("film");
    progress(id, 900, 5400);
    ended(id, false);
    expect(player()).toMatchObject({ url: null, isPlaying: false, error: null });
  });

  it.each([
    ["an episode 30 s before its end", "episode", [1300, 1330], false, true],
    ["an episode 40 s before its end", "episode", [1290, 1330], false, undefined],
    ["an episode that failed near its end", "episode", [1320, 1330], true, undefined],
    ["an episode with no duration", "episode", [1300, 0], false, undefined],
    ["an episode never reported", "episode", null, false, undefined],
    ["a film at its end", "film", [5390, 5400], false, undefined],
  ] as const)("%s: ended %s", async (_, kind, report, failed, expected) => {
    const id = await playing(kind);
    if (report) progress(id, report[0], report[1]);
    ended(id, failed);
    expect(player().ended).toBe(expected);
    expect(player().isPlaying).toBe(false);
  });
});

describe("mpv-progress", () => {
  it("saves the position of the item that plays", async () => {
    const id = await playing("episode");
    progress(id, 600, 1330);
    expect(appStore.getState().resumePositions["a:episode:70"]).toMatchObject({
      time: 600,
      duration: 1330,
      series: 5,
      season: 1,
      episode: 2,
    });
  });

  it.each([
    ["a time that is no number", null, 1330],
    ["a time given as text", "600", 1330],
    ["no duration yet", 600, 0],
  ])("ignores %s", async (_, time, duration) => {
    const id = await playing("film");
    progress(id, time, duration);
    expect(appStore.getState().resumePositions).toEqual({});
  });

  it("keeps no position for a live channel", async () => {
    const id = await playing("channel");
    progress(id, 600, 0);
    progress(id, 700, 1000);
    expect(appStore.getState().resumePositions).toEqual({});
  });
});

describe("a failed mpv and the gates", () => {
  let takeOver = false;
  const failed = vi.fn(() => takeOver);
  registerPlaybackGate({ ask: () => "", failed });

  it.each([
    ["takes it over", true, null],
    ["leaves it", false, BASE_TEXTS_EN.player.launchError],
  ])("a gate that %s", async (_, takes, error) => {
    takeOver = takes;
    failed.mockClear();
    const id = await playing("film");
    ended(id, true);
    expect(failed).toHaveBeenCalledWith(null, id);
    expect(player().error).toBe(error);
  });
});

describe("languages changed in mpv", () => {
  const report = (id: string, audio: string | null, subtitles: string | null) =>
    progress(id, 600, 1330, { audio, subtitles });

  it("are remembered for the series after the first report", async () => {
    const id = await playing("episode");
    report(id, "ger", null);
    expect(appStore.getState().seriesTracks).toEqual({});
    report(id, "ger", null);
    expect(appStore.getState().seriesTracks).toEqual({});
    report(id, "eng", null);
    expect(appStore.getState().seriesTracks).toEqual({ s5: { audio: "en" } });
    report(id, "eng", "fre");
    report(id, null, "fre");
    expect(appStore.getState().seriesTracks).toEqual({ s5: { audio: "en", subtitles: "fr" } });
    report(id, null, null);
    expect(appStore.getState().seriesTracks).toEqual({ s5: { audio: "en", subtitles: null } });
  });

  it("are not remembered for a film", async () => {
    const id = await playing("film");
    report(id, "ger", null);
    report(id, "eng", "fre");
    expect(appStore.getState().seriesTracks).toEqual({});
  });
});
