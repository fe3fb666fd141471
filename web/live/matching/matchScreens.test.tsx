// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import type { Category, Movie, Series } from "../../catalog/types";
import { categoryPrefsKey } from "../../household/categoryPrefs";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";

const preload = vi.hoisted(() => ({ preloadSavedCatalog: vi.fn(async () => {}) }));
vi.mock("../../catalog/pipeline/preloadSavedCatalog", () => preload);

import { MatchCard } from "./MatchCard";
import {
  MatchDetailOverlay,
  CATALOGUE_OVER_PLAYER_CLASS,
  detailOverlayStore,
  openMatchDetail,
} from "./MatchDetailOverlay";
import type { ProgrammeMatch } from "./matchProgramme";
import { matchFilters } from "./useMatchFilters";
import { useProgrammeMatch } from "./useProgrammeMatch";
import { useTitleIndexes } from "./useTitleIndexes";

const film = (id: number, name: string, extra: Partial<Movie> = {}): Movie => ({
  stream_id: id,
  name,
  category_id: "1",
  ...extra,
});
const show = (id: number, name: string, extra: Partial<Series> = {}): Series => ({
  num: id,
  series_id: id,
  name,
  category_id: "10",
  ...extra,
});

function xtream(extra: Record<string, unknown> = {}) {
  appStore.setState({
    source: "xtream",
    profiles: [subscription("s1")],
    activeProfileId: "s1",
    locale: "en",
    ...extra,
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  parentalUnlockStore.setState({ unlocked: false });
  detailOverlayStore.setState({ open: null, over: "list" });
  preload.preloadSavedCatalog.mockClear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useTitleIndexes", () => {
  it("preloads after 4 s and builds films, then series, 1.5 s apart, never at once", async () => {
    xtream({
      movies: [film(1, "Dune")],
      movieCategories: [{ category_id: "1", category_name: "Films" }],
      series: [show(2, "Friends")],
    });
    const { result } = renderHook(() => useTitleIndexes(true, 7));
    expect(result.current).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(1499));
    expect(result.current).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(1));
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(result.current?.films?.exact.has("dune")).toBe(true);
    expect(result.current?.series).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(1400));
    expect(result.current?.series).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(result.current?.series?.exact.has("friends")).toBe(true);
    expect(preload.preloadSavedCatalog).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(4000));
    expect(preload.preloadSavedCatalog.mock.calls).toEqual([["movies"], ["series"]]);
  });

  it("does nothing for other sources or while disabled", async () => {
    appStore.setState({ source: "m3u", movies: [film(1, "Dune")] });
    const m3u = renderHook(() => useTitleIndexes(true, 1));
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(m3u.result.current).toBeUndefined();
    m3u.unmount();
    xtream({ movies: [film(3, "Alien")] });
    const off = renderHook(() => useTitleIndexes(false, 1));
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(off.result.current).toBeUndefined();
    expect(preload.preloadSavedCatalog).not.toHaveBeenCalled();
  });
});

describe("matchFilters", () => {
  const movieCategories: Category[] = [
    { category_id: "1", category_name: "FR | Films" },
    { category_id: "2", category_name: "Adult XXX" },
    { category_id: "3", category_name: "EN | Movies" },
    { category_id: "4", category_name: "Hidden one" },
  ];
  const base = {
    source: "xtream" as const,
    audioLanguage: null,
    locale: "en" as const,
    profiles: [subscription("s1")],
    activeProfileId: "s1",
    parentalPin: null,
    contentLanguages: ["fr"],
    unlabelledCategories: true,
    movieCategories,
    seriesCategories: [],
  };
  const withHidden = {
    ...base,
    categoryPrefs: {
      [categoryPrefsKey("movies", base)]: { states: { "4": "hidden" as const }, order: [], at: 1 },
    },
  };
  it.each([
    ["a plain film", film(1, "Dune", { category_id: "1" }), false, true, true],
    ["an adult category", film(2, "Dune", { category_id: "2" }), false, false, false],
    ["an adult title", film(3, "Hot XXX sex tape", { category_id: "1" }), false, false, false],
    ["a hidden category", film(4, "Dune", { category_id: "4" }), false, false, false],
    ["another language", film(5, "Dune", { category_id: "3" }), false, true, false],
    ["a kids viewer, adult", film(2, "Dune", { category_id: "2" }), true, false, false],
    ["a kids viewer, plain", film(1, "Dune", { category_id: "1" }), true, true, true],
  ])("%s", (_name, item, kids, allowed, preferred) => {
    const { filters } = matchFilters(withHidden, { unlocked: false, kids });
    expect(filters.allowed("movies", item)).toBe(allowed);
    if (allowed) expect(filters.preferred("movies", item)).toBe(preferred);
  });

  it("hands the film page the hidden and other-language categories", () => {
    const { out } = matchFilters(withHidden, { unlocked: false, kids: false });
    expect([...out].sort()).toEqual(["3", "4"]);
  });
});

const dune = film(1, "Dune", { stream_icon: "http://127.0.0.1/dune.jpg" });
const filmMatch: ProgrammeMatch = {
  kind: "film",
  movie: dune,
  entry: [dune],
  title: "Dune (2021)",
};

describe("MatchCard", () => {
  const pills = () =>
    Array.from(document.querySelectorAll("[data-match-pill]"), (p) => p.textContent);
  it.each([
    [179, true, "Also in your films", "Dune (2021)", ["Details"]],
    [180, true, "Already started?", "Watch it from the start in your films.", ["From the start"]],
    [
      180,
      false,
      "Already started?",
      "Watch it from the start in your films.",
      ["From the start", "Details"],
    ],
  ])("started %i s ago, openable %s", (ago, openable, first, second, wanted) => {
    xtream();
    const onOpen = vi.fn();
    render(
      <MatchCard
        match={filmMatch}
        label="In your films: Dune (2021)"
        startedAgo={ago}
        onOpen={openable ? onOpen : undefined}
      />,
    );
    expect(screen.getByText(first)).toBeTruthy();
    expect(screen.getByText(second)).toBeTruthy();
    expect(pills()).toEqual(wanted);
    if (openable) {
      screen.getByRole("button", { name: "In your films: Dune (2021)" }).click();
      expect(onOpen).toHaveBeenCalledOnce();
    } else expect(screen.queryByRole("button")).toBeNull();
  });

  it("shows a series as an episode, with a clapperboard when it has no cover", () => {
    xtream();
    render(
      <MatchCard
        match={{ kind: "series", series: show(2, "Friends"), title: "Friends" }}
        label="In your series: Friends"
        startedAgo={3000}
        hint="OK then ▶"
      />,
    );
    expect(screen.getByText("This episode is in your series.")).toBeTruthy();
    expect(pills()).toEqual(["Details"]);
    expect(document.querySelector("img")).toBeNull();
    expect(screen.getByText("OK then ▶")).toBeTruthy();
  });
});

describe("MatchDetailOverlay", () => {
  const value = { match: filmMatch, out: new Set<string>(), label: "x" };
  it("opens over the player only while a live channel plays full screen", () => {
    xtream({ player: { ...appStore.getState().player, mode: "integrated", channelId: 5 } });
    const hosts = render(
      <>
        <div data-host="list">
          <MatchDetailOverlay over="list" />
        </div>
        <div data-host="player">
          <MatchDetailOverlay over="player" />
        </div>
      </>,
    );
    act(() => openMatchDetail(value));
    const shownIn = () =>
      document
        .querySelector("[data-movie-detail]")
        ?.closest("[data-host]")
        ?.getAttribute("data-host");
    expect(shownIn()).toBe("player");
    expect(document.documentElement.classList.contains(CATALOGUE_OVER_PLAYER_CLASS)).toBe(true);
    act(() => detailOverlayStore.setState({ open: null }));
    expect(document.documentElement.classList.contains(CATALOGUE_OVER_PLAYER_CLASS)).toBe(false);

    act(() => appStore.getState().setPlayer({ minimized: true }));
    act(() => openMatchDetail(value));
    expect(shownIn()).toBe("list");
    hosts.unmount();
    // The host that owned the page took it with it.
    expect(detailOverlayStore.getState().open).toBeNull();
  });
});

describe("useProgrammeMatch", () => {
  it("labels the running programme's match and looks again each minute", async () => {
    const now = Date.UTC(2026, 0, 10, 20, 0) / 1000;
    vi.setSystemTime(now * 1000);
    xtream({
      movies: [film(1, "Le Dernier Jour", { year: "2019" })],
      movieCategories: [{ category_id: "1", category_name: "Films" }],
      epgData: {
        "9": {
          channel_id: "9",
          events: [
            {
              id: "a",
              title: "Journal",
              description: "",
              start_timestamp: now - 600,
              stop_timestamp: now + 30,
            },
            {
              id: "b",
              title: "Film : Le Dernier Jour",
              description: "",
              start_timestamp: now + 30,
              stop_timestamp: now + 6000,
            },
          ],
        },
      },
    });
    const { result } = renderHook(() => useProgrammeMatch(9));
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(result.current).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(result.current?.label).toBe("In your films: Le Dernier Jour (2019)");
    expect(renderHook(() => useProgrammeMatch(null)).result.current).toBeUndefined();
  });
});
