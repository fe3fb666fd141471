// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../app/state/store";
import { resetAppStore, subscription } from "../../app/state/testing/resetStore";
import { browserSnapshots } from "./snapshotFiles";
import { HERO_FOLLOW_MS, HomePage } from "./HomePage";
import { film, resume } from "./testing/fixtures";

vi.mock("../../catalog/pipeline/loadCatalog", () => ({ loadCatalog: () => Promise.resolve() }));
vi.mock("../series/newEpisodeChecker", () => ({ startNewEpisodeChecker: () => () => {} }));

const account = subscription("s1", { baseUrl: "http://tv.example", username: "u" });
const films = [film(1, { name: "Left" }), film(2, { name: "Started" })];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
  appStore.setState({
    locale: "en",
    source: "xtream",
    profiles: [account],
    activeProfileId: "s1",
    movies: films,
    // The started film is the hero; the film on the left of the history shelf is not.
    movieHistory: [1, 2],
    resumePositions: { "s1:movie:2": resume(Date.now() - 60_000) },
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  browserSnapshots.clear();
  resetAppStore();
});

const hero = () => document.querySelector("[data-home-hero]")?.getAttribute("data-home-hero");
const card = (key: string) =>
  document.querySelector<HTMLElement>(`[data-home-row="history"] [data-card-key="${key}"]`);

describe("the hero", () => {
  it.each([
    ["a focus the page gave itself", false, "movie:2"],
    ["a card the user moved to", true, "movie:1"],
  ])("after %s", (_name, byUser, shown) => {
    render(<HomePage onProfiles={() => {}} />);
    expect(hero()).toBe("movie:2");
    const left = card("movie:1");
    expect(left).toBeTruthy();
    if (byUser) fireEvent.keyDown(left as HTMLElement, { key: "ArrowDown" });
    act(() => left?.focus());
    act(() => void vi.advanceTimersByTime(HERO_FOLLOW_MS + 100));
    expect(hero()).toBe(shown);
  });
});
