// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { handleTvKeyDown } from "../../foundation/navigation/tvKeys";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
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

describe("See all", () => {
  it("Back from the list it opened returns to the shelf's See all, not to the list's panels", async () => {
    vi.useRealTimers();
    const restoreLayout = installFakeLayout();
    const onKey = (event: KeyboardEvent) => handleTvKeyDown(event, () => {});
    document.addEventListener("keydown", onKey);
    function Views() {
      const view = appStore((s) => s.view);
      return (
        <>
          <nav data-tv-region="menu" tabIndex={-1}>
            <button id="menu-item" data-tv-selected="true" />
          </nav>
          {view === "home" ? (
            <div data-tv-region="content" tabIndex={-1}>
              <HomePage onProfiles={() => {}} />
            </div>
          ) : (
            <>
              <div data-tv-region="categories" tabIndex={-1}>
                <button id="category" data-tv-selected="true" />
              </div>
              <div data-tv-region="content" tabIndex={-1}>
                <button id="film" />
              </div>
            </>
          )}
        </>
      );
    }
    const back = () =>
      act(() => {
        document.activeElement?.dispatchEvent(
          new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }),
        );
      });
    const frame = () => act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
    const seeAll = () =>
      document.querySelector<HTMLElement>('[data-home-row="history"] [data-home-see-all]');
    try {
      render(<Views />);
      act(() => seeAll()?.click());
      expect(appStore.getState().view).toBe("movies");
      await frame();
      act(() => document.getElementById("film")?.focus());
      back();
      await frame();
      expect(appStore.getState().view).toBe("home");
      expect(document.activeElement).toBe(seeAll());
      // Only once: Back on home climbs as ever.
      back();
      expect(document.activeElement?.id).toBe("menu-item");
    } finally {
      document.removeEventListener("keydown", onKey);
      restoreLayout();
    }
  });
});
