// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { setPlayer, setPlayerError } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { NextEpisodePrompt } from "../../player/NextEpisodePrompt";
import { PlayerNotices } from "./PlayerNotices";
import { stillWatchingStore } from "../../player/stillWatching";

const playlist = vi.hoisted(() => ({ next: "", played: 0 }));
vi.mock("../../library/episodes/playlist", () => ({
  nextEpisodeTitle: () => playlist.next,
  previousEpisodeTitle: () => "",
  playNextEpisode: () => {
    playlist.played++;
    return true;
  },
  playPreviousEpisode: () => false,
}));

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  appStore.setState({ locale: "en" });
  playlist.next = "";
  playlist.played = 0;
  stillWatchingStore.setState({ asking: null });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const toast = () => document.querySelector("[data-notice-overlay]");
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe("the toast", () => {
  it.each([
    ["a notice", () => setPlayer({ notice: "Playing in mpv." }), "notice", 6000],
    ["an error", () => setPlayerError("Could not start mpv."), "error", 12_000],
  ])("shows %s for its time, then hides", (_, set, kind, ms) => {
    setPlayer({ url: "http://127.0.0.1/a.ts", mode: "external", title: "A <b>film</b>" });
    render(<PlayerNotices />);
    act(set);
    expect(toast()?.getAttribute("data-notice-overlay")).toBe(kind);
    expect(toast()?.textContent).toContain("<b>film");
    expect(toast()?.querySelector("b")).toBeNull();
    wait(ms - 1);
    expect(toast()).not.toBeNull();
    wait(1);
    expect(toast()).toBeNull();
  });

  it("the same text set again is not shown again; a new one is", () => {
    setPlayer({ url: "http://127.0.0.1/a.ts", mode: "external" });
    render(<PlayerNotices />);
    act(() => setPlayer({ notice: "One" }));
    wait(6000);
    act(() => setPlayer({ notice: "One", isPlaying: true }));
    expect(toast()).toBeNull();
    act(() => setPlayer({ notice: "Two" }));
    expect(toast()?.textContent).toContain("Two");
  });

  it("offers the next episode after an episode ended in mpv, else the toast", () => {
    setPlayer({
      url: "http://127.0.0.1/e.ts",
      mode: "external",
      episodeId: 5,
      ended: true,
      notice: "x",
    });
    render(<PlayerNotices />);
    expect(document.querySelector("[data-next-episode]")).toBeNull();
    expect(toast()).not.toBeNull();
    cleanup();
    playlist.next = "Show · S1 E2 · Two";
    render(<PlayerNotices />);
    expect(document.querySelector("[data-next-episode]")?.textContent).toContain("S1 E2");
    expect(document.querySelector("[data-next-other]")?.getAttribute("data-next-other")).toBe(
      "close",
    );
    fireEvent.click(document.querySelector("[data-next-other]")!);
    expect(appStore.getState().player.url).toBeNull();
  });
});

describe("NextEpisodePrompt", () => {
  it("counts down from 10 and plays once", () => {
    const onPlay = vi.fn();
    render(<NextEpisodePrompt title="Show · Two" onPlay={onPlay} onClose={() => {}} />);
    const button = () => document.querySelector("[data-next-play]")!;
    expect(button().textContent).toBe("Play now (10 s)");
    expect(document.activeElement).toBe(button());
    wait(9000);
    expect(button().textContent).toBe("Play now (1 s)");
    expect(onPlay).not.toHaveBeenCalled();
    wait(1000);
    expect(onPlay).toHaveBeenCalledTimes(1);
    wait(5000);
    expect(onPlay).toHaveBeenCalledTimes(1);
    expect(button().textContent).toBe("Play now (0 s)");
  });

  it("waits for the still-watching answer when the countdown ends during the question", () => {
    const onPlay = vi.fn();
    render(
      <NextEpisodePrompt title="Two" onPlay={onPlay} onClose={() => {}} onCredits={() => {}} />,
    );
    act(() => stillWatchingStore.setState({ asking: Date.now() + 60_000 }));
    wait(12_000);
    expect(onPlay).not.toHaveBeenCalled();
    act(() => stillWatchingStore.setState({ asking: null }));
    expect(onPlay).toHaveBeenCalledTimes(1);
  });
});
