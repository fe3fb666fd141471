// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { useRef, useSyncExternalStore } from "react";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { setPlayer } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { initialEngineView, type EngineView } from "../../player/playerController";

const engine = vi.hoisted(() => {
  const listeners = new Set<() => void>();
  const ops = {
    toggle: vi.fn(),
    seek: vi.fn(),
    seekTo: vi.fn(),
    selectAudio: vi.fn(),
    selectSubtitles: vi.fn(),
    cycleQuality: vi.fn(),
    changeVolume: vi.fn(),
    toggleMute: vi.fn(),
    restart: vi.fn(() => true),
  };
  return {
    view: {} as EngineView,
    ops,
    listeners,
    set(patch: Partial<EngineView>) {
      this.view = { ...this.view, ...patch };
      listeners.forEach((l) => l());
    },
  };
});
const calls = vi.hoisted(() => ({ starts: 0, catchUps: [] as number[], playlistNext: "" }));

vi.mock("../../player/usePlayerEngine", () => ({
  usePlayerEngine: () => {
    const videoRef = useRef<HTMLVideoElement | null>(null);
    const view = useSyncExternalStore(
      (l) => (engine.listeners.add(l), () => engine.listeners.delete(l)),
      () => engine.view,
    );
    return { ...view, ...engine.ops, videoRef };
  },
}));
vi.mock("../../player/controller", () => ({
  startPlayback: () => {
    calls.starts++;
    return Promise.resolve();
  },
  playExternally: () => Promise.resolve(),
}));
vi.mock("../../player/catchUp", () => ({
  startCatchUp: (_p: unknown, _c: unknown, offset: number) => (calls.catchUps.push(offset), true),
  returnToLive: () => true,
}));
vi.mock("../../library/episodes/playlist", () => ({
  nextEpisodeTitle: () => calls.playlistNext,
  previousEpisodeTitle: () => "",
  playNextEpisode: () => true,
  playPreviousEpisode: () => false,
}));

const { PlayerScreen } = await import("./PlayerScreen");
const { detailOverlayStore } = await import("../../live/matching/MatchDetailOverlay");
const { guideRequestStore } = await import("../../foundation/navigation/guideRequestStore");

let restoreLayout: () => void;
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(10_000_000);
  restoreLayout = installFakeLayout();
  resetAppStore();
  appStore.setState({ locale: "en" });
  engine.view = { ...initialEngineView(), waiting: false, time: 60, duration: 5400 };
  Object.values(engine.ops).forEach((f) => f.mockClear());
  calls.starts = 0;
  calls.catchUps = [];
  calls.playlistNext = "";
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

function open(patch: Parameters<typeof setPlayer>[0] = {}) {
  setPlayer({
    url: "http://127.0.0.1/film.mp4",
    title: "Film",
    movieId: 7,
    mode: "integrated",
    sessionId: "s1",
    ...patch,
  });
  render(<PlayerScreen url="http://127.0.0.1/film.mp4" sessionId="s1" />);
}

const dialog = () => document.querySelector("dialog")!;
const back = () =>
  act(() => void dialog().dispatchEvent(new Event("cancel", { cancelable: true })));
const press = (key: string, init: KeyboardEventInit = {}) =>
  act(
    () =>
      void window.dispatchEvent(
        new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init }),
      ),
  );
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const playing = () => appStore.getState().player.url !== null;
const hint = () => document.querySelector("[data-back-hint]");

describe("PlayerScreen", () => {
  it("Back shows the hint; a second Back within 2.5 s closes, after 3 s only the hint again", () => {
    open();
    back();
    expect(hint()?.textContent).toBe("Press Back again to stop playback");
    wait(3000);
    expect(hint()).toBeNull();
    back();
    expect(hint()).not.toBeNull();
    expect(playing()).toBe(true);
    wait(2000);
    back();
    expect(playing()).toBe(false);
  });

  it("Back in the live view minimises, and the preview never takes the focus later", () => {
    const list = document.createElement("div");
    list.innerHTML = `<div id="live-preview-slot"></div><button id="row">row</button>`;
    document.body.append(list);
    open({ movieId: undefined, channelId: 12 });
    back();
    expect(appStore.getState().player.minimized).toBe(true);
    expect(playing()).toBe(true);
    act(() => document.getElementById("row")?.focus());
    wait(10_000);
    expect(document.activeElement?.id).toBe("row");
    list.remove();
  });

  it("the restart key twice within 2.5 s restarts once", () => {
    open();
    press("F1");
    wait(1000);
    press("F1");
    expect(engine.ops.restart).toHaveBeenCalledTimes(1);
    wait(2000);
    press("F1");
    expect(engine.ops.restart).toHaveBeenCalledTimes(2);
  });

  it.each([
    [20, 300],
    [25 * 60, 25 * 60],
  ])("a retry at %s s resumes at %s s", (time, resumeAt) => {
    open({ resumeAt: 300 });
    act(() => {
      engine.set({ time });
      setPlayer({ error: "Broken" });
    });
    fireEvent.click(document.querySelector("[data-player-retry]")!);
    expect(calls.starts).toBe(1);
    expect(appStore.getState().player.resumeAt).toBe(resumeAt);
  });

  it("an error shows the diagnostic beneath and the buttons", () => {
    open();
    act(() => {
      engine.set({ diagnostic: "hls · networkError · 404" });
      setPlayer({ error: "Gone (HTTP 404)" });
    });
    expect(document.querySelector("[data-player-status]")?.textContent).toContain(
      "Gone (HTTP 404)",
    );
    expect(document.querySelector("[data-player-diagnostic]")?.textContent).toBe(
      "hls · networkError · 404",
    );
    expect(document.querySelector("[data-player-external]")).not.toBeNull();
    expect(document.querySelector("[data-film-controls]")).toBeNull();
  });

  it("a held fast-forward applies one seek on release", () => {
    open();
    for (let i = 0; i < 12; i++) press("MediaFastForward", { repeat: i > 0 });
    expect(document.querySelector("[data-player-clock]")?.textContent).toBe("4:00 / 1:30:00");
    expect(engine.ops.seekTo).not.toHaveBeenCalled();
    act(() => void window.dispatchEvent(new KeyboardEvent("keyup", { key: "MediaFastForward" })));
    wait(0);
    expect(engine.ops.seekTo).toHaveBeenCalledExactlyOnceWith(240);
  });

  it("a pending −30 s in a replay 120 s in restarts the catch-up at 90 s", () => {
    open({
      movieId: undefined,
      channelId: 3,
      replay: { title: "News", start: 1000, stop: 4600, offset: 120 },
    });
    act(() => engine.set({ time: 0, duration: 3480 }));
    press("MediaRewind");
    press("MediaRewind", { repeat: true });
    press("MediaRewind", { repeat: true });
    act(() => void window.dispatchEvent(new KeyboardEvent("keyup", { key: "MediaRewind" })));
    wait(0);
    expect(calls.catchUps).toEqual([90]);
    expect(engine.ops.seekTo).not.toHaveBeenCalled();
  });

  it.each([
    ["no programme before it", false, []],
    ["the one before marked without archive", false, [{ has_archive: false }]],
    ["a replayable one before it", true, [{}]],
  ])("a replay with %s offers the previous programme: %s", (_, offered, before) => {
    const events = before.map((extra) => ({
      id: "before",
      title: "Earlier",
      description: "",
      start_timestamp: 0,
      stop_timestamp: 1000,
      ...extra,
    }));
    appStore.setState({ epgData: { "3": { channel_id: "3", events } } });
    open({
      movieId: undefined,
      channelId: 3,
      replay: { title: "News", start: 1000, stop: 4600, offset: 0 },
    });
    const control = document.querySelector('[aria-label="Previous programme"]');
    expect(control !== null).toBe(offered);
  });

  it("the lead prompt shows in the last 40 s; Back lets the episode run to its end", () => {
    calls.playlistNext = "Show · S1 E2 · Two";
    open({ movieId: undefined, seriesId: 4, episodeId: 41, title: "Show · S1 E1 · One" });
    act(() => engine.set({ time: 1459, duration: 1500 }));
    expect(document.querySelector("[data-next-episode]")).toBeNull();
    act(() => engine.set({ time: 1461 }));
    expect(document.querySelector("[data-next-other]")?.getAttribute("data-next-other")).toBe(
      "credits",
    );
    back();
    expect(document.querySelector("[data-next-episode]")).toBeNull();
    expect(playing()).toBe(true);
    act(() => setPlayer({ ended: true }));
    expect(document.querySelector("[data-next-other]")?.getAttribute("data-next-other")).toBe(
      "close",
    );
  });

  it("titles from the provider stay text", () => {
    open({ title: "Film <b>bold</b> <img src=x onerror=alert(1)> end" });
    expect(document.querySelector("dialog img, dialog b")).toBeNull();
    expect(document.querySelector("[data-film-top] h2")?.textContent).toContain("<b>bold");
  });
});

describe("PlayerScreen's live view", () => {
  const menu = () => document.querySelector("[data-live-menu]");
  const live = () => open({ movieId: undefined, channelId: 12, title: "Channel" });

  it("Back closes the menu bar before it minimises", () => {
    live();
    press("ContextMenu");
    expect(menu()).not.toBeNull();
    back();
    expect(menu()).toBeNull();
    expect(appStore.getState().player.minimized).not.toBe(true);
    back();
    expect(appStore.getState().player.minimized).toBe(true);
  });

  it("takes no keys while a catalogue detail is open over the player", () => {
    live();
    const movie = { stream_id: 1, name: "Dune", category_id: "10" };
    const match = { kind: "film" as const, movie, entry: [movie], title: "Dune" };
    act(() =>
      detailOverlayStore.setState({
        open: { match, out: new Set(), label: "Dune" },
        over: "player",
      }),
    );
    press("ContextMenu");
    expect(menu()).toBeNull();
    act(() => detailOverlayStore.setState({ open: null }));
    press("ContextMenu");
    expect(menu()).not.toBeNull();
  });

  it("the guide key minimises, opens the live view on the channel's category and asks its guide", () => {
    appStore.getState().setLiveStreams([
      { stream_id: 12, name: "Douze", category_id: "7" },
      { stream_id: 13, name: "Treize", category_id: "8" },
    ]);
    appStore.getState().setSelectedCategoryId("8");
    appStore.getState().setView("movies");
    live();
    press("Guide");
    const s = appStore.getState();
    expect([s.player.minimized, s.view, s.selectedCategoryId]).toEqual([true, "live", "7"]);
    expect(guideRequestStore.getState().asked?.channelId).toBe(12);
  });
});
