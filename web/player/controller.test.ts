import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { appStore } from "../household/state/store";
import { assembleStoreAfresh } from "../foundation/state/testing/freshStore";
import { BASE_TEXTS_EN } from "../i18n/base";
import {
  playExternally,
  registerPlayerTeardown,
  startPlayback,
  stopExternalPlayer,
} from "./controller";
import { startPlaybackServices, watchPlayback } from "./playerWatcher";
import { progressSaver } from "./resume";
import {
  CHANNEL_URL,
  FILM_URL,
  resetPlayerWorld,
  useSubscription,
  writeItem,
  type ItemKind,
} from "./testing/playerFixtures";
import type { PlaybackPreference } from "../foundation/state/types";

const LAUNCH_ERROR = BASE_TEXTS_EN.player.launchError;
const UNAVAILABLE = BASE_TEXTS_EN.player.unavailable;

let shell: FakeShell | undefined;
const player = () => appStore.getState().player;
const mpvStarts = () => shell!.callsTo("play_with_mpv");
const mpvCommands = () =>
  shell!.calls.filter((c) => c.cmd === "play_with_mpv" || c.cmd === "stop_mpv").map((c) => c.cmd);

beforeEach(() => {
  resetPlayerWorld();
  appStore.setState({ locale: "en" });
  useSubscription();
});
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("routing", () => {
  const cases: [PlaybackPreference, ItemKind, "external" | "integrated"][] = [
    ["auto", "film", "external"],
    ["auto", "episode", "external"],
    ["auto", "channel", "integrated"],
    ["auto", "catch-up", "integrated"],
    ["integrated", "film", "integrated"],
    ["integrated", "episode", "integrated"],
    ["integrated", "channel", "integrated"],
    ["integrated", "catch-up", "integrated"],
    ["external", "film", "external"],
    ["external", "episode", "external"],
    ["external", "channel", "external"],
    ["external", "catch-up", "external"],
  ];

  it.each(cases)("in the program, %s plays a %s in the %s player", async (pref, kind, mode) => {
    shell = installFakeShell();
    appStore.getState().setPlaybackPreference(pref);
    writeItem(kind);
    await startPlayback();
    expect(player().mode).toBe(mode);
    expect(player().error).toBeNull();
    expect(mpvStarts()).toHaveLength(mode === "external" ? 1 : 0);
    if (mode === "external") expect(player()).toMatchObject({ isPlaying: true, isLoading: false });
    else expect(shell.callsTo("stop_mpv")).toHaveLength(1);
  });

  it.each(cases)("in a browser, %s with a %s: %s", async (pref, kind, mode) => {
    appStore.getState().setPlaybackPreference(pref);
    writeItem(kind);
    await startPlayback();
    if (mode === "external") {
      expect(player()).toMatchObject({ error: UNAVAILABLE, isLoading: false });
      expect(player().mode).toBeUndefined();
    } else {
      expect(player()).toMatchObject({ mode: "integrated", isLoading: true, error: null });
    }
  });

  it("nothing to play starts nothing", async () => {
    shell = installFakeShell();
    await startPlayback();
    await playExternally();
    expect(shell.calls).toEqual([]);
    expect(player().mode).toBeUndefined();
  });

  it("without keepOpen the screen appears only once mpv is stopped; with it at once", async () => {
    shell = installFakeShell();
    appStore.getState().setPlaybackPreference("integrated");
    let release!: () => void;
    shell.handle("stop_mpv", () => new Promise<null>((ok) => (release = () => ok(null))));
    writeItem("film");
    const started = startPlayback();
    expect(player()).toMatchObject({ isLoading: true });
    expect(player().mode).toBeUndefined();
    await vi.waitFor(() => expect(release).toBeDefined());
    release();
    await started;
    expect(player().mode).toBe("integrated");

    writeItem("channel");
    const zapped = startPlayback({ keepOpen: true });
    expect(player().mode).toBe("integrated");
    await vi.waitFor(() => expect(shell!.callsTo("stop_mpv")).toHaveLength(2));
    release();
    await zapped;
  });

  it("once a stop found no mpv, a start shows the screen at once; after a launch it waits again", async () => {
    shell = installFakeShell();
    appStore.getState().setPlaybackPreference("integrated");
    writeItem("film");
    await startPlayback();
    let release!: () => void;
    shell.handle("stop_mpv", () => new Promise<null>((ok) => (release = () => ok(null))));
    const stops = shell.callsTo("stop_mpv").length;
    writeItem("film", { url: FILM_URL + "?next" });
    const started = startPlayback();
    expect(player().mode).toBe("integrated");
    // The stop still goes out.
    await vi.waitFor(() => expect(shell!.callsTo("stop_mpv").length).toBeGreaterThan(stops));
    release();
    await started;

    shell.handle("stop_mpv", () => null);
    appStore.getState().setPlaybackPreference("external");
    writeItem("film", { url: FILM_URL + "?mpv" });
    await startPlayback();
    expect(player().mode).toBe("external");
    appStore.getState().setPlaybackPreference("integrated");
    release = undefined!;
    shell.handle("stop_mpv", () => new Promise<null>((ok) => (release = () => ok(null))));
    writeItem("film");
    const after = startPlayback();
    expect(player().mode).toBeUndefined();
    await vi.waitFor(() => expect(release).toBeDefined());
    release();
    await after;
    expect(player().mode).toBe("integrated");
  });

  it("an integrated start whose item changed while mpv stopped does not switch the screen", async () => {
    shell = installFakeShell();
    appStore.getState().setPlaybackPreference("integrated");
    writeItem("film");
    const started = startPlayback();
    appStore.getState().setPlayer({ url: "http://a.test:8080/movie/user/secret/8.mp4" });
    await started;
    expect(player().mode).toBeUndefined();
  });

  it("ends the engine that plays before a new start", async () => {
    shell = installFakeShell();
    const teardown = vi.fn();
    registerPlayerTeardown(teardown);
    writeItem("film");
    await startPlayback();
    expect(teardown).toHaveBeenCalledTimes(1);
    const other = vi.fn();
    const remove = registerPlayerTeardown(other);
    registerPlayerTeardown(teardown);
    remove();
    await stopExternalPlayer();
    writeItem("film", { url: FILM_URL + "?b" });
    await startPlayback();
    expect(teardown).toHaveBeenCalledTimes(2);
    expect(other).not.toHaveBeenCalled();
  });
});

describe("the command chain", () => {
  beforeEach(() => {
    shell = installFakeShell();
  });

  it("a stop queued by the watcher reaches mpv before the next start", async () => {
    watchPlayback();
    writeItem("film");
    await playExternally();
    writeItem("film", { url: FILM_URL + "?next", movieId: 8 });
    await playExternally();
    expect(mpvCommands()).toEqual(["stop_mpv", "play_with_mpv", "stop_mpv", "play_with_mpv"]);
    expect(mpvStarts()[1].url).toBe(FILM_URL + "?next");
  });

  it("stops with no launch between them go out as one; a launch between keeps both", async () => {
    appStore.getState().setPlaybackPreference("integrated");
    watchPlayback();
    writeItem("film");
    // The watcher's stop for the new address, then the start's own: one round trip.
    await startPlayback();
    expect(mpvCommands()).toEqual(["stop_mpv"]);
    expect(player().mode).toBe("integrated");

    const first = stopExternalPlayer();
    appStore.getState().setPlaybackPreference("external");
    writeItem("film", { url: FILM_URL + "?mpv" });
    const launched = startPlayback();
    // This stop makes the launch stale, which then never reaches mpv; it still goes out itself.
    const second = stopExternalPlayer();
    await Promise.all([first, launched, second]);
    expect(mpvCommands().slice(1)).toEqual(["stop_mpv", "stop_mpv"]);
  });

  it("a start that went stale before its turn never reaches mpv", async () => {
    watchPlayback();
    writeItem("film");
    const first = playExternally();
    appStore.getState().stopPlayback();
    writeItem("film", { url: FILM_URL + "?next", movieId: 8 });
    const second = playExternally();
    await Promise.all([first, second]);
    expect(mpvStarts().map((a) => a.url)).toEqual([FILM_URL + "?next"]);
    expect(player()).toMatchObject({ isPlaying: true, isLoading: false });
  });

  it("a second external start while the first loads does nothing", async () => {
    writeItem("film");
    const first = playExternally();
    const id = player().sessionId;
    await playExternally();
    await first;
    expect(mpvStarts()).toHaveLength(1);
    expect(mpvStarts()[0].playbackId).toBe(id);
  });

  it("a failed listener registration shows the launch error and is tried again next start", async () => {
    let refuse = true;
    const listen = vi.fn((_args: { event: string }) => {
      if (refuse) throw "no listener";
      return 1;
    });
    shell!.handle("plugin:event|listen", listen);
    writeItem("film");
    await playExternally();
    expect(player()).toMatchObject({ error: LAUNCH_ERROR, isLoading: false, isPlaying: false });
    expect(mpvStarts()).toHaveLength(0);
    refuse = false;
    await playExternally();
    expect(mpvStarts()).toHaveLength(1);
    expect(listen.mock.calls.map(([a]) => a.event)).toEqual([
      "mpv-ended",
      "mpv-ended",
      "mpv-progress",
    ]);
    expect(player()).toMatchObject({ error: null, isPlaying: true });
  });

  it("mpv's refusal shows the product's own text, never the native one, and the chain goes on", async () => {
    shell!.handle("play_with_mpv", () => {
      throw "Unsupported stream URL";
    });
    writeItem("film", { url: "ftp://user:secret@a.test/7.mp4" });
    await playExternally();
    expect(player()).toMatchObject({ error: LAUNCH_ERROR, isPlaying: false, isLoading: false });
    expect(player().error).not.toContain("secret");
    shell!.handle("play_with_mpv", () => null);
    await playExternally();
    expect(player()).toMatchObject({ error: null, isPlaying: true });
  });

  it("a failed stop shows the launch error only while the session is the same", async () => {
    shell!.handle("stop_mpv", () => {
      throw "Unable to stop mpv";
    });
    writeItem("film");
    appStore.getState().setPlayer({ sessionId: "s1" });
    await stopExternalPlayer();
    expect(player().error).toBe(LAUNCH_ERROR);
    appStore.getState().setPlayer({ error: null });
    const stop = stopExternalPlayer();
    appStore.getState().setPlayer({ sessionId: "s2" });
    await stop;
    expect(player().error).toBeNull();
  });

  it("a changed subscription or source stops mpv", async () => {
    watchPlayback();
    writeItem("film");
    await playExternally();
    appStore.setState({ activeProfileId: "b" });
    await vi.waitFor(() => expect(shell!.callsTo("stop_mpv")).toHaveLength(1));
    appStore.setState({ source: "m3u" });
    await vi.waitFor(() => expect(shell!.callsTo("stop_mpv")).toHaveLength(2));
  });
});

describe("mpv's arguments", () => {
  beforeEach(() => {
    shell = installFakeShell();
    appStore.getState().saveResumePosition("a:movie:7", 900, 5400);
  });

  const start = async (kind: ItemKind, extra = {}) => {
    writeItem(kind, extra);
    await playExternally();
    return mpvStarts()[0];
  };

  it.each([
    ["a film asked at 600", "film", { resumeAt: 600 }, 600],
    ["a film from the start despite its saved position", "film", {}, null],
    ["a film asked at 0", "film", { resumeAt: 0 }, null],
    ["a catch-up programme never", "catch-up", { resumeAt: 600 }, null],
  ] as const)("resume time: %s", async (_, kind, extra, expected) => {
    expect((await start(kind, extra)).resumeAt).toBe(expected);
  });

  it("takes the cache length of the buffer size when the command goes out", async () => {
    writeItem("film");
    const started = playExternally();
    appStore.getState().setBufferSize("large");
    await started;
    expect(mpvStarts()[0].cacheSecs).toBe(60);
  });

  it.each([
    ["subtitles off", "film", { subtitleLanguage: null }, { subtitleLanguages: "" }],
    [
      "a channel sends no languages",
      "channel",
      { subtitleLanguage: "fr" },
      { audioLanguages: null, subtitleLanguages: null, subtitlesIfForeign: false },
    ],
    [
      "automatic subtitles follow the audio",
      "episode",
      { audioLanguage: "de", subtitleLanguage: "auto" },
      { subtitlesIfForeign: true },
    ],
  ] as const)("languages: %s", async (_, kind, prefs, expected) => {
    appStore.setState(prefs);
    expect(await start(kind)).toMatchObject(expected);
  });

  it("a hand-over from a running built-in session continues where it got to", async () => {
    appStore.getState().setPlaybackPreference("integrated");
    writeItem("film", { resumeAt: 40 });
    await startPlayback();
    progressSaver()!(95, 5400);
    await playExternally();
    expect(mpvStarts()[0].resumeAt).toBe(95);
  });

  it("a hand-over before 30 s keeps the page's start", async () => {
    appStore.getState().setPlaybackPreference("integrated");
    writeItem("film");
    await startPlayback();
    progressSaver()!(20, 5400);
    await playExternally();
    expect(mpvStarts()[0].resumeAt).toBeNull();
  });

  it("puts the item in its histories once mpv plays", async () => {
    await start("episode");
    expect(appStore.getState().seriesHistory[0]).toBe(5);
    await stopExternalPlayer();
    writeItem("film", { seriesId: undefined, episodeId: undefined });
    await playExternally();
    expect(appStore.getState().movieHistory[0]).toBe(7);
  });
});

describe("Android", () => {
  it.each(["external", "auto"] as const)(
    "plays a film under %s in the integrated player, never in mpv",
    async (pref) => {
      shell = installFakeShell({ platform: "android" });
      vi.resetModules();
      await assembleStoreAfresh();
      const { appStore: store } = await import("../household/state/store");
      const controller = await import("./controller");
      store.setState({ playbackPreference: pref });
      store.getState().setPlayer({ url: FILM_URL, movieId: 7 });
      await controller.startPlayback();
      expect(store.getState().player.mode).toBe("integrated");
      await controller.playExternally();
      expect(store.getState().player.mode).toBe("integrated");
      expect(shell.callsTo("play_with_mpv")).toEqual([]);
      expect(shell.callsTo("stop_mpv")).toEqual([]);
    },
  );
});

describe("a catch-up programme handed over to mpv", () => {
  beforeEach(() => {
    shell = installFakeShell();
    appStore.getState().setPlaybackPreference("integrated");
  });

  async function watchedUntil(position: number, extra = {}) {
    writeItem("catch-up", extra);
    await startPlayback({ keepOpen: true });
    progressSaver()!(position, 3600);
    await playExternally();
    return mpvStarts()[0];
  }

  it("starts on the minute the viewer reached", async () => {
    const sent = await watchedUntil(730);
    expect(sent.url).toMatch(/\/timeshift\/user\/secret\/\d+\/2023-11-14:22-25\/12\.ts$/);
    expect(sent.resumeAt).toBeNull();
    expect(player().replay).toMatchObject({ offset: 700 });
    expect(player().url).toBe(sent.url);
  });

  const replay = { title: "News", start: 1_700_000_000, stop: 1_700_003_600, offset: 60 };
  it.each([
    ["not beyond where the stream already starts", 30, {}],
    ["reached on an address that is no catch-up address", 730, { url: CHANNEL_URL }],
  ])("keeps the address when the position is %s", async (_, position, extra) => {
    const sent = await watchedUntil(position, { replay, ...extra });
    expect(sent.url).toBe(player().url);
    expect(player().replay?.offset).toBe(60);
  });
});

describe("the root's start", () => {
  it("registers mpv's listeners once, and the first start uses them", async () => {
    shell = installFakeShell();
    startPlaybackServices();
    startPlaybackServices();
    await vi.waitFor(() => expect(shell!.listeners()).toHaveLength(2));
    writeItem("film");
    await playExternally();
    expect(shell.callsTo("plugin:event|listen")).toHaveLength(2);
    expect(mpvStarts()).toHaveLength(1);
  });

  it("starts nothing of mpv's in a browser", () => {
    startPlaybackServices();
    expect(player().error).toBeNull();
  });
});

describe("live channels on Android", () => {
  it("play their one address in the integrated player", async () => {
    shell = installFakeShell({ platform: "android" });
    vi.resetModules();
    await assembleStoreAfresh();
    const { appStore: store } = await import("../household/state/store");
    const live = await import("./startLiveChannel");
    const { subscription, channel } = await import("../catalog/testing/records");
    store.setState({ profiles: [subscription("a")], activeProfileId: "a", source: "xtream" });
    expect(live.startLiveChannel(channel(12))).toBe(true);
    await vi.waitFor(() => expect(store.getState().player.mode).toBe("integrated"));
    expect(store.getState().player.embeddedUrl).toBeUndefined();
    expect(store.getState().player.url).toBe("http://a.test:8080/live/user/secret/12.ts");
  });
});
