// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { subscription } from "../../catalog/testing/records";
import type { PlayerState } from "../../foundation/state/playerRecord";
import { installFakePlugin, type FakePlugin } from "../testing/fakePlugin";
import { resetPlayerWorld } from "../testing/playerFixtures";
import { initialEngineView, type EngineView } from "../playerController";
import { maskedDetail } from "./nativeReadings";
import { NativeSession } from "./nativeSession";

const FILM = "http://a.test:8080/movie/user/p%40ss/7.mp4";
const ITEMS: Record<string, Partial<PlayerState>> = {
  film: { url: FILM, title: "Film", movieId: 7, resumeAt: 300 },
  episode: { url: "e", title: "Ep", seriesId: 5, episodeId: 70, resumeAt: 60 },
  channel: { url: "c", title: "Channel", channelId: 12, resumeAt: 300 },
  replay: {
    url: "r",
    title: "Channel",
    channelId: 12,
    replay: { title: "News", start: 1_700_000_000, stop: 1_700_003_600, offset: 0 },
  },
};

let plugin: FakePlugin;
let session: NativeSession | null = null;
let view: EngineView;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_000_000_000);
  resetPlayerWorld();
  plugin = installFakePlugin();
  appStore.setState({
    locale: "en",
    profiles: [subscription("a", { username: "user", password: "p@ss" })],
    activeProfileId: "a",
    source: "xtream",
  });
});
afterEach(() => {
  session?.teardown();
  session = null;
  plugin.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function start(kind: keyof typeof ITEMS, extra: Partial<PlayerState> = {}) {
  appStore.getState().setPlayer({ ...ITEMS[kind], mode: "integrated", sessionId: "s1", ...extra });
  view = initialEngineView();
  session = new NativeSession(appStore.getState().player.url!, "s1", {
    show: (patch) => (view = { ...view, ...patch }),
    video: () => null,
  });
  session.start();
  await settle();
}

const settle = () => vi.advanceTimersByTimeAsync(0);
const emit = async (event: string, payload?: unknown) => {
  plugin.emit(event, payload);
  await settle();
};
const playing = () => emit("state", { state: "ready", playing: true, playWhenReady: true });
const plays = () => plugin.calls("play").map((c) => c.args);
const player = () => appStore.getState().player;

describe("the play request", () => {
  it.each([
    ["film", "normal", {}, { live: false, startSeconds: 300, audioLanguage: "en" }],
    ["channel", "normal", {}, { live: true, startSeconds: null }],
    ["replay", "normal", {}, { live: false, startSeconds: null }],
    ["episode", "normal", { subtitleLanguage: null }, { subtitleLanguage: "" }],
    ["film", "large", {}, { bufferStartMs: 5000 }],
  ] as const)("%s with buffer %s", async (kind, bufferSize, settings, expected) => {
    // The program's web view reports the user agent its manifest gives it.
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue("ZibTV/0.1.0");
    appStore.setState({ bufferSize, ...settings });
    await start(kind);
    const [request] = plays();
    expect(request).toMatchObject({
      url: ITEMS[kind].url,
      userAgent: "ZibTV/0.1.0",
      language: "en",
    });
    expect(request).toMatchObject(expected);
    expect("bufferAheadMs" in request).toBe(bufferSize !== "normal");
    expect("audioLanguage" in request).toBe(ITEMS[kind].channelId === undefined);
  });

  it("fails the session when the listeners cannot be set up", async () => {
    plugin.shell.handle("plugin:zibplayer|register_listener", () => {
      throw "no plugin";
    });
    plugin.shell.handle("plugin:zibplayer|registerListener", () => {
      throw "no plugin";
    });
    await start("film");
    expect(plays()).toEqual([]);
    expect(view.diagnostic).toBe("NATIVE_PLAYER · android");
    expect(player().error).not.toBeNull();
  });
});

describe("reconnects", () => {
  it("a started film answering 429 waits 10 s, then 30 s, and fails on the third", async () => {
    await start("film");
    await playing();
    await emit("progress", { time: 500, duration: 5400, buffered: 510 });
    await emit("error", { kind: "network", code: "HTTP", status: 429 });
    expect(view.notice).toContain("resuming in 10 s");
    expect(view.waiting).toBe(true);
    expect(session!.restart()).toBe(true);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(plays()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(plays()[1]).toMatchObject({ startSeconds: 500 });
    await playing();
    await emit("error", { kind: "network", status: 429 });
    expect(view.notice).toContain("resuming in 30 s");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(plays()).toHaveLength(3);
    await emit("error", { kind: "network", status: 429 });
    expect(player().error).toContain("refuses");
    expect(plugin.calls("stop")).toHaveLength(1);
  });

  it.each([
    ["a decode error of a film", "film", { kind: "decode", code: "DECODER" }, true],
    ["a 404 of a film", "film", { kind: "network", status: 404 }, true],
    ["a 429 before the start", "film", { kind: "network", status: 429 }, false],
    ["a 404 of a started channel", "channel", { kind: "network", status: 404 }, false],
    ["the end of a started channel", "channel", "ended", false],
  ] as const)("%s", async (_, kind, error, startFirst) => {
    await start(kind);
    if (startFirst || kind === "channel") await playing();
    if (error === "ended") await emit("state", { state: "ended", playWhenReady: true });
    else await emit("error", error);
    const fails = kind === "film";
    expect(player().error !== null).toBe(fails);
    expect(view.reconnecting).toBe(fails ? 0 : 1);
    if (!fails) {
      await vi.advanceTimersByTimeAsync(1000);
      expect(plays()[1]).toMatchObject({ startSeconds: null });
    }
  });

  it("gives up after four reconnects once started", async () => {
    await start("film");
    for (let i = 1; i <= 4; i++) {
      await playing();
      await emit("error", { kind: "network", code: "X" });
      expect(view.reconnecting).toBe(i);
      await vi.advanceTimersByTimeAsync(1000 * 2 ** (i - 1));
    }
    await emit("error", { kind: "network", code: "X" });
    expect(player().error).not.toBeNull();
  });

  it("shows the detail with the account's name and password masked, on one line", async () => {
    await start("film");
    await playing();
    await emit("error", {
      kind: "format",
      code: "SOURCE",
      status: 415,
      detail: `Source error for ${FILM}\n at user@p@ss`,
    });
    expect(view.diagnostic).toBe(
      "SOURCE HTTP 415 · android · Source error for http://a.test:8080/movie/***/***/7.mp4",
    );
  });
});

describe("maskedDetail", () => {
  it.each([
    ["plain", "u=bob&p=s3cr/t", { username: "bob", password: "s3cr/t" }, "u=***&p=***"],
    ["encoded", "x/bob/s3cr%2Ft/1", { username: "bob", password: "s3cr/t" }, "x/***/***/1"],
    ["empty secrets", "a b", { username: "", password: "" }, "a b"],
    ["no account", "line one\r\nline two", null, "line one"],
  ])("%s", (_, detail, account, shown) => {
    expect(maskedDetail(detail, account)).toBe(shown);
  });
});

describe("the call chain", () => {
  it("keeps two quick seeks in order while the first is slow; a failed call does not stop it", async () => {
    await start("film");
    await playing();
    await emit("progress", { time: 100, duration: 5400 });
    const release = plugin.hold("seek");
    session!.seekTo(200);
    session!.seekTo(300);
    plugin.failNext("pause");
    session!.toggle();
    session!.toggle();
    await settle();
    expect(plugin.calls("seek").map((c) => c.args.seconds)).toEqual([200]);
    release();
    await settle();
    expect(
      plugin
        .calls()
        .slice(-4)
        .map((c) => [c.command, c.args.seconds]),
    ).toEqual([
      ["seek", 200],
      ["seek", 300],
      ["pause", undefined],
      ["resume", undefined],
    ]);
  });

  it("does not seek without a duration and clamps to it", async () => {
    await start("film");
    await playing();
    session!.seekTo(50);
    await emit("progress", { time: 10, duration: 100 });
    session!.seek(500);
    await settle();
    expect(plugin.calls("seek").map((c) => c.args.seconds)).toEqual([100]);
  });
});

describe("events", () => {
  it("turns foreign auto-subtitles off after the first tracks when the audio has their language", async () => {
    appStore.setState({ subtitleLanguage: "auto", audioLanguage: null, locale: "fr" });
    await start("episode");
    const tracks = {
      audio: ["Français"],
      audioIndex: 0,
      audioLanguages: ["fra"],
      text: ["Français", "English"],
      textIndex: 0,
      textLanguages: ["fr", "en"],
      textFlags: [["forced", "odd"], []],
    };
    await emit("tracks", tracks);
    expect(plugin.calls("select_track").map((c) => c.args)).toEqual([{ kind: "text", index: -1 }]);
    expect(view.subtitleTrack).toBe(-1);
    expect(view.subtitleTracks).toEqual(["Français · forcés", "English"]);
    await emit("tracks", tracks);
    expect(plugin.calls("select_track")).toHaveLength(1);
    expect(view.subtitleTrack).toBe(0);
  });

  it("an episode ending without a next episode stops playback", async () => {
    await start("episode");
    await playing();
    await emit("progress", { time: 1490, duration: 1500 });
    await emit("state", { state: "ended", playWhenReady: true });
    expect(player().url).toBeNull();
  });

  it.each([
    ["position as text", "progress", { time: "12", duration: 100 }, { time: 0, duration: 0 }],
    ["NaN position", "progress", { time: NaN, duration: 100 }, { time: 0 }],
    [
      "negative duration",
      "progress",
      { time: 5, duration: -1, buffered: "9" },
      { time: 5, duration: 0, buffered: 0 },
    ],
    [
      "an unknown state",
      "state",
      { state: "weird", playWhenReady: false },
      { paused: false, waiting: true },
    ],
    [
      "a playing flag as text",
      "state",
      { state: "ready", playing: "true", playWhenReady: true },
      { waiting: true },
    ],
    [
      "labels of the wrong type",
      "tracks",
      { audio: "x", text: [1, "B"], textIndex: 7 },
      { audioTracks: [], subtitleTracks: ["", "B"], subtitleTrack: -1 },
    ],
    [
      "a video line",
      "video",
      {
        width: 1920,
        height: 1080,
        fps: 24.97,
        mime: "video/avc",
        decoder: "c2",
        audioDecoder: "aac",
        dropped: 0,
        codecs: 5,
      },
      { techInfo: "1920×1080 · 25 fps · video/avc · c2 · audio aac · 0 dropped" },
    ],
  ])("reads %s", async (_, event, payload, expected) => {
    await start("film");
    await emit(event, payload);
    expect(view).toMatchObject(expected);
  });

  it("keeps a status outside 100..599 out of the error", async () => {
    await start("film");
    await playing();
    await emit("error", { kind: "format", code: "C", status: 700 });
    expect(view.diagnostic).toBe("C · android");
  });

  it("ignores events once the session is no longer the player's", async () => {
    await start("film");
    appStore.getState().setPlayer({ sessionId: "s2" });
    await playing();
    expect(player().isPlaying).toBe(false);
  });
});

describe("teardown", () => {
  it("stops, hides the picture and unregisters every listener", async () => {
    await start("film");
    expect(plugin.listening()).toHaveLength(7);
    await playing();
    await emit("progress", { time: 700, duration: 5400 });
    session!.teardown();
    await settle();
    expect(
      plugin
        .calls()
        .slice(-2)
        .map((c) => [c.command, c.args]),
    ).toEqual([
      ["stop", {}],
      ["set_layout", { mode: "hidden", scale: 1 }],
    ]);
    expect(plugin.listening()).toEqual([]);
    expect(session!.restart()).toBe(false);
    expect(appStore.getState().resumePositions).toMatchObject({ "a:movie:7": { time: 700 } });
  });
});
