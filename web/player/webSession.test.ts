import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { appStore } from "../household/state/store";
import { mainTexts } from "../i18n/main";
import { initialEngineView, type EngineView } from "./playerController";
import { recheckDeniedPlayback } from "./simultaneous";
import { FakeHls, FakeVideo, fakeModules } from "./testing/fakeEngines";
import {
  resetPlayerWorld,
  useSubscription,
  writeItem,
  type ItemKind,
} from "./testing/playerFixtures";
import { WebSession } from "./webSession";

vi.mock("./simultaneous", async (original) => ({
  ...(await original<typeof import("./simultaneous")>()),
  recheckDeniedPlayback: vi.fn(async () => {}),
}));

const EN = mainTexts("en");
const HLS = "http://a.test:8080/live/u/p/12.m3u8";
const TS = "http://a.test:8080/live/u/p/12.ts";
const MP4 = "http://a.test:8080/movie/u/p/7.mp4";

let shell: FakeShell;
let element: FakeVideo;
let view: EngineView;
let modules: ReturnType<typeof fakeModules>;
let session: WebSession;
const player = () => appStore.getState().player;
const mpvStarts = () => shell.callsTo("play_with_mpv").length;
const hls = (n = -1) => FakeHls.instances.at(n)!;
const flush = () => vi.advanceTimersByTimeAsync(0);

async function start(kind: ItemKind, url: string, extra: Parameters<typeof writeItem>[1] = {}) {
  writeItem(kind, { sessionId: "s1", mode: "integrated", isLoading: true, ...extra });
  element = new FakeVideo();
  view = initialEngineView();
  modules = fakeModules();
  session = new WebSession(element.asElement(), url, "s1", {
    modules,
    show: (patch) => Object.assign(view, patch),
  });
  session.start();
  await flush();
}

/** A fatal error, then as many back-offs as it takes for the next error to count. */
async function errorAndBackOff() {
  element.error = { code: 2 };
  element.fire("error");
  await vi.advanceTimersByTimeAsync(1000 * 2 ** (view.reconnecting - 1));
}

beforeEach(() => {
  vi.useFakeTimers();
  resetPlayerWorld();
  appStore.setState({ locale: "en" });
  useSubscription();
  shell = installFakeShell();
  FakeHls.instances = [];
  FakeHls.supported = true;
  vi.mocked(recheckDeniedPlayback).mockClear();
});
afterEach(() => {
  session?.teardown();
  shell.uninstall();
  vi.useRealTimers();
});

describe("path choice", () => {
  const cases: [string, string[], string][] = [
    ["http://a.test/live/u/p/12.ts?token=abc", ["mpegts"], "mpegts"],
    ["http://a.test/live/u/p/12.TS", ["mpegts"], "mpegts"],
    ["http://a.test/get.php?username=u&output=m3u8&type=x", ["hls"], "hls"],
    ["http://a.test/play?FORMAT=M3U8", ["hls"], "hls"],
    ["http://a.test/live/u/p/12.M3U8", ["hls"], "hls"],
    ["http://a.test/movie/u/p/7.mp4", [], "direct"],
    ["http://a.test/movie/u/p/7.tsx", [], "direct"],
    ["http://a.test/movie/u/p/7.m3u8x?output=ts", [], "direct"],
  ];
  it.each(cases)("%s → %s", async (url, loads, engine) => {
    await start("channel", url);
    expect(modules.loads).toEqual(loads);
    expect(modules.ts.players.length > 0).toBe(engine === "mpegts");
    expect(FakeHls.instances.length > 0).toBe(engine === "hls");
    expect(element.src).toBe(engine === "direct" ? url : "");
  });

  it.each(["rtmp://a.test/live/12", "file:///etc/passwd", "not an address"])(
    "%s is a fatal engine failure",
    async (url) => {
      await start("channel", url);
      expect(view.diagnostic).toMatch(/^VIDEO_ENGINE · /);
      expect(player().error).toBe(EN.mediaError);
      expect(modules.loads).toEqual([]);
    },
  );

  it("falls through to the element when mpegts.js lacks live MSE, and fails HLS without MSE or native HLS", async () => {
    const ts = fakeModules().ts;
    ts.live = false;
    writeItem("channel", { sessionId: "s1", mode: "integrated" });
    element = new FakeVideo();
    modules = fakeModules(ts);
    session = new WebSession(element.asElement(), TS, "s1", { modules, show: () => {} });
    session.start();
    await flush();
    expect(element.src).toBe(TS);
    session.teardown();

    FakeHls.supported = false;
    await start("channel", HLS);
    expect(view.diagnostic).toMatch(/^VIDEO_ENGINE/);
  });

  it("a chunk that fails to load is a fatal engine failure", async () => {
    writeItem("channel", { sessionId: "s1", mode: "integrated" });
    element = new FakeVideo();
    view = initialEngineView();
    session = new WebSession(element.asElement(), HLS, "s1", {
      modules: { ...fakeModules(), loadHls: () => Promise.reject(new Error("chunk")) },
      show: (patch) => Object.assign(view, patch),
    });
    session.start();
    await flush();
    expect(view.diagnostic).toMatch(/^VIDEO_ENGINE/);
    expect(player().error).toBe(EN.mediaError);
  });
});

describe("time-outs", () => {
  it("a live channel that never plays fails at 20 s with the time-out text", async () => {
    await start("channel", HLS);
    await vi.advanceTimersByTimeAsync(19_999);
    expect(player().error).toBeNull();
    expect(view.waiting).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(player().error).toBe(EN.mediaTimeout);
    expect(view.diagnostic).toMatch(/^MEDIA_TIMEOUT/);
    expect(mpvStarts()).toBe(0);
  });

  it("a film that never plays goes to mpv at 30 s", async () => {
    await start("film", HLS);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(player().notice).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(player().notice).toBe(EN.mpvFallback);
    expect(player().error).toBeNull();
    expect(mpvStarts()).toBe(1);
    expect(hls().destroyed).toBe(true);
  });

  it("a stall after the start reconnects at 15 s", async () => {
    await start("channel", MP4);
    element.startPlaying();
    element.fire("waiting");
    await vi.advanceTimersByTimeAsync(14_999);
    expect(view.reconnecting).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(view.reconnecting).toBe(1);
    expect(player().error).toBeNull();
  });

  it("a replay whose archive ended stays paused instead of timing out", async () => {
    await start("catch-up", "http://a.test/timeshift/u/p/60/2023-11-14:22-00/12.ts");
    element.startPlaying();
    modules.ts.players[0].emit("error", "NetworkError", "UnrecoverableEarlyEof", { code: -1 });
    element.fire("waiting");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(view).toMatchObject({ waiting: false, paused: true, reconnecting: 0 });
    expect(modules.ts.players).toHaveLength(1);
    expect(player().error).toBeNull();
  });
});

describe("counting reconnects", () => {
  it("five errors without 30 s of playing fail on the fifth", async () => {
    await start("channel", MP4);
    element.startPlaying();
    for (let attempt = 1; attempt <= 4; attempt++) {
      await errorAndBackOff();
      expect(player().error).toBeNull();
    }
    expect(element.plays).toBe(5);
    element.error = { code: 2 };
    element.fire("error");
    expect(player().error).toBe(EN.mediaNetwork);
    expect(view.reconnecting).toBe(0);
  });

  it("more than 30 s of playing starts the count again", async () => {
    await start("channel", MP4);
    element.startPlaying();
    await errorAndBackOff();
    await errorAndBackOff();
    element.fire("playing");
    await vi.advanceTimersByTimeAsync(30_001);
    element.error = { code: 2 };
    element.fire("error");
    expect(view.reconnecting).toBe(1);
  });

  it("errors during a back-off are dropped", async () => {
    await start("channel", MP4);
    element.startPlaying();
    element.error = { code: 2 };
    element.fire("error");
    element.fire("error");
    element.fire("error");
    expect(view.reconnecting).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    element.fire("error");
    expect(view.reconnecting).toBe(2);
  });

  it("before the first picture one reconnect is allowed, then failure", async () => {
    await start("channel", MP4);
    element.error = { code: 3 };
    element.fire("error");
    expect(view.reconnecting).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    element.fire("error");
    // A decode failure of a live channel goes to mpv.
    expect(player().notice).toBe(EN.mpvFallback);
  });

  const recovery: [ItemKind, string, string[], number][] = [
    ["channel", "mediaError", ["recoverMediaError", "recoverMediaError"], -1],
    ["channel", "networkError", ["startLoad", "startLoad"], -1],
    ["film", "mediaError", ["recoverMediaError", "recoverMediaError"], 600],
    ["film", "otherError", [], 600],
  ];
  it.each(recovery)(
    "%s, %s: hls.js recovery on attempts 1–2, then a reopen",
    async (kind, type, steps, reopenAt) => {
      await start(kind, HLS);
      hls().emit(FakeHls.Events.MANIFEST_PARSED);
      element.startPlaying(7200);
      element.currentTime = 600;
      const first = hls();
      for (let attempt = 1; attempt <= 3; attempt++) {
        hls().fatal(type, "anything");
        await vi.advanceTimersByTimeAsync(1000 * 2 ** (attempt - 1));
      }
      expect(first.calls.filter((c) => !c.startsWith("loadSource") && c !== "attachMedia")).toEqual(
        steps,
      );
      expect(first.destroyed).toBe(true);
      expect(hls().config.startPosition).toBe(reopenAt);
      expect(hls().config).toMatchObject({
        enableWorker: true,
        backBufferLength: 30,
        maxBufferLength: 30,
      });
    },
  );
});

describe("failures that are not retried", () => {
  const denied: [number, string][] = [
    [404, EN.mediaMissing],
    [401, EN.mediaDenied],
    [403, EN.mediaDenied],
  ];
  it.each(denied)(
    "HTTP %i of a film's segment fails at once, without mpv",
    async (status, text) => {
      await start("film", HLS);
      hls().emit(FakeHls.Events.MANIFEST_PARSED);
      element.startPlaying(7200);
      hls().fatal("networkError", "fragLoadError", status);
      expect(player().error).toBe(text);
      expect(view.diagnostic).toMatch(new RegExp(`^HLS_NETWORK HTTP ${status} · m3u8`));
      expect(mpvStarts()).toBe(0);
      expect(view.reconnecting).toBe(0);
      // The account is read again for 401 and 403 (the recheck itself ignores other statuses).
      expect(recheckDeniedPlayback).toHaveBeenCalledWith(expect.objectContaining({ status }), "s1");
    },
  );

  it.each<ItemKind>(["channel", "catch-up", "film"])(
    "a format error of a %s goes to mpv",
    async (kind) => {
      await start(kind, TS);
      modules.ts.players[0].emit("error", "MediaError", "MediaCodecUnsupported", {});
      await flush();
      expect(player().notice).toBe(EN.mpvFallback);
      expect(mpvStarts()).toBe(1);
      expect(modules.ts.players[0].destroyed).toBe(true);
    },
  );

  it("a gate that takes the failure over leaves the player alone", async () => {
    const { registerPlaybackGate, checkPlaybackGates } = await import("../household/playbackGates");
    const failed = vi.fn(() => true);
    registerPlaybackGate({ ask: () => "", failed });
    checkPlaybackGates();
    await start("channel", MP4);
    element.error = { code: 2 };
    element.fire("error");
    await vi.advanceTimersByTimeAsync(1000);
    element.fire("error");
    expect(failed).toHaveBeenCalledWith(expect.objectContaining({ code: "VIDEO_NETWORK" }), "s1");
    expect(player().error).toBeNull();
  });
});

describe("MPEG-TS items", () => {
  const kinds: [ItemKind, boolean][] = [
    ["channel", true],
    ["catch-up", false],
    ["film", false],
  ];
  it.each(kinds)("a %s opens as live: %s", async (kind, live) => {
    await start(kind, TS);
    const [ts] = modules.ts.players;
    expect(ts.media).toMatchObject({ type: "mpegts", isLive: live, url: TS });
    expect(ts.config).toMatchObject({
      enableWorker: false,
      liveBufferLatencyChasing: live,
      liveBufferLatencyMaxLatency: 8,
      liveBufferLatencyMinRemain: 2,
    });
    expect(modules.ts.LoggingControl.enableAll).toBe(false);
  });

  it("a reopened .ts film returns to the position reached", async () => {
    await start("film", "http://a.test/movie/u/p/7.ts");
    element.startPlaying(1800);
    element.currentTime = 900;
    modules.ts.players[0].emit("error", "MediaError", "SomethingElse", {});
    await vi.advanceTimersByTimeAsync(1000);
    expect(modules.ts.players).toHaveLength(2);
    element.currentTime = 0;
    element.fire("loadedmetadata");
    expect(element.currentTime).toBe(900);
  });

  it("a .ts film whose body ended takes its length from what was fetched and resumes", async () => {
    await start("film", "http://a.test/movie/u/p/7.ts", { resumeAt: 600 });
    element.readyState = 1;
    element.duration = Infinity;
    element.fire("loadedmetadata");
    expect(element.currentTime).toBe(0);
    element.buffered = { length: 1, end: () => 1800 };
    modules.ts.players[0].emit("error", "NetworkError", "UnrecoverableEarlyEof", { code: -1 });
    expect(view.reconnecting).toBe(0);
    expect(element.currentTime).toBe(600);
    expect(view.duration).toBe(1800);
    element.fire("playing");
    element.fire("timeupdate");
    expect(Object.values(appStore.getState().resumePositions)).toMatchObject([
      { time: 600, duration: 1800 },
    ]);
  });

  it("a live channel's body that ends is a fault to reconnect", async () => {
    await start("channel", TS);
    element.startPlaying();
    modules.ts.players[0].emit("error", "NetworkError", "UnrecoverableEarlyEof", { code: -1 });
    expect(view.reconnecting).toBe(1);
  });

  it("a live channel whose element ends opens it again and plays on", async () => {
    await start("channel", HLS);
    element.startPlaying(12);
    element.fire("pause");
    element.fire("ended");
    expect(view.reconnecting).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(FakeHls.instances).toHaveLength(2);
    expect(player().error).toBeNull();
  });

  it("a network error with a status reconnects even for a started replay", async () => {
    await start("catch-up", TS);
    element.startPlaying();
    modules.ts.players[0].emit("error", "NetworkError", "HttpStatusCodeInvalid", { code: 503 });
    expect(view.reconnecting).toBe(1);
  });
});

describe("resume and progress", () => {
  const resume: [number | undefined, number, number][] = [
    [25, 7200, 0],
    [7180, 7200, 0],
    [45, 7200, 45],
    [undefined, 7200, 0],
  ];
  it.each(resume)("resumeAt %s of %s starts at %s", async (resumeAt, duration, expected) => {
    await start("film", MP4, { resumeAt });
    element.duration = duration;
    element.fire("loadedmetadata");
    expect(element.currentTime).toBe(expected);
    element.currentTime = 10;
    element.fire("loadedmetadata");
    expect(element.currentTime).toBe(10);
  });

  it("reports progress at most every 10 s and once more at teardown", async () => {
    await start("film", MP4);
    element.startPlaying(7200);
    const saved = () => appStore.getState().resumePositions;
    for (const t of [40, 45, 50]) {
      element.currentTime = t;
      element.fire("timeupdate");
      await vi.advanceTimersByTimeAsync(4000);
    }
    expect(Object.values(saved()).map((r) => r.time)).toEqual([40]);
    await vi.advanceTimersByTimeAsync(1000);
    element.currentTime = 60;
    element.fire("timeupdate");
    expect(Object.values(saved()).map((r) => r.time)).toEqual([60]);
    element.currentTime = 70;
    session.teardown();
    expect(Object.values(saved()).map((r) => r.time)).toEqual([70]);
  });

  it("the first playing adds the item to its history; the end leaves a film paused", async () => {
    await start("film", MP4);
    element.startPlaying(100);
    expect(player()).toMatchObject({ isPlaying: true, isLoading: false });
    expect(appStore.getState().movieHistory?.[0]).toBe(7);
    element.fire("ended");
    expect(view.paused).toBe(true);
    expect(player()).toMatchObject({ isPlaying: false, url: expect.any(String), error: null });
  });
});

describe("restart and stale sessions", () => {
  it("restart before playing answers false", async () => {
    await start("channel", MP4);
    expect(session.restart()).toBe(false);
  });

  it("restart during a 429 back-off answers true and does nothing", async () => {
    await start("channel", HLS);
    hls().emit(FakeHls.Events.MANIFEST_PARSED);
    element.startPlaying();
    hls().fatal("networkError", "levelLoadError", 429);
    expect(session.restart()).toBe(true);
    expect(FakeHls.instances).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(session.restart()).toBe(true);
    expect(FakeHls.instances).toHaveLength(2);
    expect(view.reconnecting).toBe(0);
  });

  it("after a session change no late event touches the player record", async () => {
    await start("channel", HLS);
    const first = hls();
    appStore.getState().setPlayer({ sessionId: "s2", isLoading: true });
    first.emit(FakeHls.Events.MANIFEST_PARSED);
    element.startPlaying();
    first.fatal("networkError", "x", 404);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(player()).toMatchObject({
      sessionId: "s2",
      isLoading: true,
      isPlaying: false,
      error: null,
    });
    expect(element.plays).toBe(0);
    expect(session.restart()).toBe(false);
  });

  it("a teardown mid back-off stops the reconnect and detaches the element", async () => {
    await start("channel", MP4);
    element.startPlaying();
    await errorAndBackOff();
    element.error = { code: 2 };
    element.fire("error");
    session.teardown();
    const plays = element.plays;
    await vi.advanceTimersByTimeAsync(60_000);
    element.fire("playing");
    expect(element.plays).toBe(plays);
    expect(element.src).toBe("");
  });
});

describe("autoplay and operations", () => {
  it("a refusal without a user gesture asks for Play; an abort is ignored", async () => {
    writeItem("channel", { sessionId: "s1", mode: "integrated", isLoading: true });
    element = new FakeVideo();
    element.refuse = "NotAllowedError";
    view = initialEngineView();
    session = new WebSession(element.asElement(), MP4, "s1", {
      modules: fakeModules(),
      show: (patch) => Object.assign(view, patch),
    });
    session.start();
    await flush();
    expect(view).toMatchObject({ blocked: true, paused: true, waiting: false });
    expect(player().isLoading).toBe(false);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(player().error).toBeNull();
  });

  it("lists hls.js tracks and levels, and cycles the quality through automatic", async () => {
    await start("channel", HLS);
    const h = hls();
    h.levels = [{ height: 240, bitrate: 400_000 }, { bitrate: 1_234_567 }];
    h.audioTracks = [{ name: "Commentary" }, { lang: "fr" }, {}];
    h.subtitleTracks = [{ name: "English", lang: "en" }];
    h.emit(FakeHls.Events.MANIFEST_PARSED);
    expect(view).toMatchObject({
      qualities: ["240p", "1235 kb/s"],
      audioTracks: ["Commentary", "fr", "3"],
      subtitleTracks: ["English"],
      quality: -1,
    });
    const chosen: number[] = [];
    for (let i = 0; i < 3; i++) {
      session.cycleQuality();
      chosen.push(h.currentLevel);
    }
    expect(chosen).toEqual([0, 1, -1]);
    session.selectAudio(1);
    session.selectAudio(5);
    expect([h.audioTrack, view.audioTrack]).toEqual([1, 1]);
    session.selectSubtitles(0);
    expect([h.subtitleTrack, h.subtitleDisplay, view.subtitleTrack]).toEqual([0, true, 0]);
    session.selectSubtitles(-1);
    expect([h.subtitleTrack, h.subtitleDisplay]).toEqual([-1, false]);
  });

  it("seeks only within a finite duration", async () => {
    await start("film", MP4);
    element.startPlaying();
    element.currentTime = 50;
    session.seek(30);
    expect(element.currentTime).toBe(50);
    element.duration = 100;
    session.seek(80);
    expect(element.currentTime).toBe(100);
    session.seekTo(-5);
    expect([element.currentTime, view.time]).toEqual([0, 0]);
  });
});
