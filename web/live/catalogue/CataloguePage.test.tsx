// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { clearFocusMemory } from "../../foundation/navigation/focusMemory";
import { runBackHandlers } from "../../foundation/navigation/backHandlers";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel, movie } from "../../catalog/testing/records";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import type { Category, Movie } from "../../catalog/types";
import { lockParental, unlockParental } from "../../household/parentalUnlockStore";

vi.mock("../../catalog/pipeline/loadCatalog", () => ({ loadCatalog: vi.fn(async () => {}) }));
vi.mock("../../player/startLiveChannel", () => ({
  startLiveChannel: vi.fn(() => true),
  reorderZappingList: vi.fn(),
  LIVE_PREVIEW_SLOT: "live-preview-slot",
}));
vi.mock("../../player/catchUp", () => ({ startCatchUp: vi.fn(() => true), returnToLive: vi.fn() }));
vi.mock("../../catalog/guide/archiveCache", () => ({
  loadArchive: vi.fn(() => new Promise(() => {})),
  cachedArchive: vi.fn(() => undefined),
}));
// The live list's groups for "all", made in slices, come when a test lets them.
const slicedGroups = vi.hoisted(() => ({ held: false, release: [] as (() => void)[] }));
vi.mock("../../catalog/channelVariants", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../../catalog/channelVariants")>();
  return {
    ...actual,
    channelGroupsInSlices: (...args: Parameters<typeof actual.channelGroupsInSlices>) =>
      slicedGroups.held
        ? new Promise((resolve) =>
            slicedGroups.release.push(() => resolve(actual.channelGroups(args[0], args[1]))),
          )
        : actual.channelGroupsInSlices(...args),
  };
});
const device = vi.hoisted(() => ({ phone: false }));
vi.mock("../../foundation/display/deviceClasses", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../foundation/display/deviceClasses")>()),
  useIsPhone: () => device.phone,
}));
// The grid's memory key at each render, to see when its focus memory starts over.
const gridKeys = vi.hoisted(() => [] as string[]);
vi.mock("../../foundation/navigation/grid/PosterGrid", async (importOriginal) => {
  const actual =
    await importOriginal<typeof import("../../foundation/navigation/grid/PosterGrid")>();
  const { createElement } = await import("react");
  return {
    PosterGrid(props: Parameters<typeof actual.PosterGrid>[0]) {
      gridKeys.push(props.memoryKey);
      return createElement(actual.PosterGrid, props);
    },
  };
});

import { CataloguePage } from "./CataloguePage";
import { openItemStore } from "./openItem";
import { paneMemory } from "./pageMemory";

// jsdom has no layout: lists and grids get a fixed size, so their rows render.
const saved = new Map<string, PropertyDescriptor | undefined>();
beforeAll(() => {
  for (const [name, value] of Object.entries({ clientWidth: 1200, clientHeight: 800 })) {
    saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        return this.hasAttribute("data-catalog-root") ? value : 0;
      },
    });
  }
});
afterAll(() => {
  for (const [name, d] of saved) if (d) Object.defineProperty(HTMLElement.prototype, name, d);
});

const PIN = { hash: "a".repeat(64), at: 1 };
const LIVE_CATEGORIES: Category[] = [
  { category_id: "1", category_name: "FR| News" },
  { category_id: "2", category_name: "DE| Sport" },
  { category_id: "3", category_name: "FR| Music" },
];

beforeEach(() => {
  resetAppStore();
  clearFocusMemory();
  lockParental();
  allLanguagesStore.setState({ all: false });
  device.phone = false;
  gridKeys.length = 0;
  paneMemory.clear();
  appStore.setState({
    locale: "en",
    source: "xtream",
    view: "live",
    liveCategories: LIVE_CATEGORIES,
    movieCategories: [
      { category_id: "10", category_name: "Action" },
      { category_id: "11", category_name: "Drama" },
    ],
  });
  appStore
    .getState()
    .setLiveStreams([
      channel(1, "1", { tv_archive: 1 }),
      channel(2, "2"),
      channel(3, "3", { tv_archive: "0" }),
      channel(4, "2"),
    ]);
  appStore.getState().setMovies([movie(100, "10"), movie(101, "11"), movie(102)]);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const state = () => appStore.getState();
const panelIds = () =>
  [...document.querySelectorAll("[data-category-panel] [data-category]")]
    .map((e) => e.getAttribute("data-category"))
    .filter((id) => id && !["new", "favorites", "history", "kept"].includes(id));
const channelNames = () =>
  [...document.querySelectorAll("[data-catalog-index]")].map(
    (e) => e.textContent?.match(/Channel \d+/)?.[0],
  );
const text = () => document.body.textContent ?? "";

function mount(kind: "live" | "movies" | "series" = "live", replay = false) {
  act(() => state().setView(replay ? "replay" : kind));
  return render(<CataloguePage kind={kind} replay={replay} onProfiles={() => {}} />);
}

const setPrefs = (kind: string, states: Record<string, "shown" | "hidden" | "locked">) =>
  act(() => state().setCategoryPrefs(`xtream|${kind}`, { states, order: [], at: Date.now() }));

describe("CataloguePage", () => {
  it("lists in the replay view only categories holding catch-up channels", () => {
    mount("live", true);
    expect(panelIds()).toEqual(["1"]);
    cleanup();
    mount("live");
    expect(panelIds()).toEqual(["1", "2", "3"]);
  });

  it("returns to all when the selected category is hidden; a protected one waits for the code", () => {
    appStore.setState({ parentalPin: PIN });
    mount();
    act(() => state().setSelectedCategoryId("2"));
    setPrefs("live", { "2": "locked" });
    expect(state().selectedCategoryId).toBe("2");
    expect(document.querySelector("[data-locked-category]")).not.toBeNull();
    expect(channelNames()).toEqual([]);
    act(() => unlockParental());
    expect(document.querySelector("[data-locked-category]")).toBeNull();
    expect(channelNames()).toEqual(["Channel 2", "Channel 4"]);
    setPrefs("live", { "2": "hidden" });
    expect(state().selectedCategoryId).toBeNull();
    expect(panelIds()).toEqual(["1", "3"]);
  });

  it("applies the content languages in all, not in the favourites", () => {
    appStore.setState({ contentLanguages: ["fr"], unlabelledCategories: true, favorites: [2, 1] });
    mount();
    expect(channelNames()).toEqual(["Channel 1", "Channel 3"]);
    expect(panelIds()).toEqual(["1", "3"]);
    expect(document.querySelector("[data-languages]")?.textContent).toBe(
      "Show all languages (+1 categories)",
    );
    act(() => state().setSelectedCategoryId("favorites"));
    expect(channelNames()).toEqual(["Channel 2", "Channel 1"]);
  });

  it("shows the films of an M3U list as Xtream-only and its channels in live", () => {
    appStore.setState({ source: "m3u" });
    mount("movies");
    expect(document.querySelector("[data-no-source]")?.textContent).toBe(
      "Movies and series require an Xtream account. Imported M3U lists contain live channels.",
    );
    cleanup();
    mount("live");
    expect(channelNames()).toHaveLength(4);
  });

  it("counts a film's versions without those of blocked categories", () => {
    appStore.setState({
      movieCategories: [
        { category_id: "10", category_name: "Action" },
        { category_id: "11", category_name: "Drama" },
        { category_id: "12", category_name: "Hidden" },
      ],
    });
    state().setMovies([
      movie(1, "10", { name: "Dune (2021) FR" }),
      movie(2, "11", { name: "Dune (2021) VOSTFR" }),
      movie(3, "12", { name: "Dune (2021) MULTI" }),
    ]);
    setPrefs("movies", { "12": "hidden" });
    mount("movies");
    const tiles = [...document.querySelectorAll("[data-catalog-index]")];
    expect(tiles).toHaveLength(1);
    expect(tiles[0].textContent).toContain("2 versions");
    // Opened, the row hands over the versions it stands for.
    act(() => (tiles[0] as HTMLElement).click());
    const open = openItemStore.getState().item;
    expect(open?.members?.map((m) => (m as Movie).stream_id)).toEqual([1, 2]);
  });

  it("starts the poster grid over whenever the selection changes", () => {
    mount("movies");
    const keyNow = () => gridKeys[gridKeys.length - 1];
    const first = keyNow();
    act(() => state().setSelectedMovieCategoryId("10"));
    const second = keyNow();
    act(() => state().setSelectedMovieCategoryId(null));
    expect(new Set([first, second, keyNow()]).size).toBe(3);
  });

  it("shows one pane at a time on phones, Back returning to the categories", () => {
    device.phone = true;
    mount("movies");
    expect(document.querySelector("[data-category-panel]")).not.toBeNull();
    expect(document.querySelector("[data-catalogue-content]")).toBeNull();
    fireEvent.click(document.querySelector('[data-category="10"]')!);
    expect(document.querySelector("[data-category-panel]")).toBeNull();
    expect(document.querySelector("[data-catalogue-back]")).not.toBeNull();
    expect(document.querySelectorAll("[data-catalog-index]")).toHaveLength(2);
    let consumed = false;
    act(() => void (consumed = runBackHandlers()));
    expect(consumed).toBe(true);
    expect(document.querySelector("[data-category-panel]")).not.toBeNull();
    expect(runBackHandlers()).toBe(false);
  });

  it("keeps the channels shown and the focus while the rows of all are made", async () => {
    slicedGroups.held = true;
    slicedGroups.release.length = 0;
    // Long enough to be grouped in slices: 3,000 channels, two variants each in category 1.
    const many = Array.from({ length: 3000 }, (_, i) =>
      i < 20
        ? channel(i + 1, "1", { name: `Canal ${i % 10} ${i < 10 ? "HD" : "FHD"}` })
        : channel(i + 1, "2"),
    );
    act(() => state().setLiveStreams(many));
    act(() => state().setSelectedCategoryId("1"));
    mount();
    const title = () => document.querySelector("[data-catalogue-title]")?.textContent;
    const rows = () => document.querySelectorAll("[data-live-list] [data-catalog-index]").length;
    expect([title(), rows()]).toEqual(["News", 20]);
    const all = document.querySelector<HTMLElement>('[data-category=""]')!;
    act(() => all.focus());
    expect(state().selectedCategoryId).toBeNull();
    expect([title(), rows(), document.activeElement]).toEqual(["News", 20, all]);
    expect(slicedGroups.release).toHaveLength(1);
    await act(async () => slicedGroups.release[0]());
    expect(title()).toBe("All");
    expect(document.querySelector(".tv-content-count")?.textContent).toBe("2990");
    expect(document.activeElement).toBe(all);
    slicedGroups.held = false;
  });

  it("tells an emptied list from an empty one", () => {
    act(() => state().setCatalogFilter("movies", { rating: 8 }));
    mount("movies");
    expect(text()).toContain("No titles with these filters.");
    cleanup();
    act(() => state().setCatalogFilter("movies", {}));
    state().setMovies([]);
    mount("movies");
    expect(text()).toContain("No movies to display. ← Back to categories");
  });
});

// Every way in reaches one function: the manager opens, the code is asked, or there is none.
const WAYS: Record<string, (entry: HTMLElement) => void> = {
  OK: (entry) => {
    act(() => entry.focus());
    fireEvent.keyDown(entry, { key: "Enter" });
    fireEvent.click(entry, { detail: 0 });
  },
  click: (entry) => fireEvent.click(entry),
  touch: (entry) => {
    fireEvent.pointerDown(entry, { pointerType: "touch" });
    fireEvent.pointerUp(entry, { pointerType: "touch" });
    fireEvent.click(entry);
  },
  phone: (entry) => fireEvent.click(entry),
};
const VIEWERS = {
  "no code": { pin: null, unlocked: false, kids: false, expect: "manager" },
  "a closed lock": { pin: PIN, unlocked: false, kids: false, expect: "code" },
  "an open lock": { pin: PIN, unlocked: true, kids: false, expect: "manager" },
  "a kids viewer": { pin: PIN, unlocked: true, kids: true, expect: "none" },
} as const;
const CASES = Object.keys(WAYS).flatMap((way) =>
  Object.entries(VIEWERS).map(([who, setting]) => ({ way, who, ...setting })),
);

describe("the way into the category manager", () => {
  it.each(CASES)("$way with $who: $expect", ({ way, pin, unlocked, kids, expect: outcome }) => {
    device.phone = way === "phone";
    appStore.setState({
      parentalPin: pin,
      viewers: [{ id: "v", name: "V", color: 0, kids, at: 1 }],
      activeViewerId: "v",
    });
    if (unlocked) unlockParental();
    mount("movies");
    const entry = document.querySelector<HTMLElement>("[data-manage-categories]");
    if (outcome === "none") {
      expect(entry).toBeNull();
      return;
    }
    WAYS[way](entry!);
    const manager = document.querySelector("[data-manage-list]");
    const code = document.querySelector('input[inputmode="numeric"], input[type="password"]');
    expect({ manager: !!manager, code: !!code }).toEqual({
      manager: outcome === "manager",
      code: outcome === "code",
    });
  });
});
