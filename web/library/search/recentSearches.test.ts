// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { viewer } from "../../household/testing/viewer";
import {
  clearRecentSearches,
  loadRecentSearches,
  recentSearchStore,
  rememberSearch,
  resetRecentSearchesForPage,
  RECENT_SEARCH_FILE,
  RECENT_SEARCH_LOCAL_KEY,
  sanitiseRecentSearches,
  saveRecentSearches,
  watchRecentSearches,
} from "./recentSearches";

const lists = () => recentSearchStore.getState().byViewer;

let shell: FakeShell | undefined;
beforeEach(() => {
  resetAppStore();
  resetRecentSearchesForPage();
  localStorage.clear();
  appStore.setState({ viewers: [viewer("main"), viewer("kid")] });
});
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("a viewer's list", () => {
  it("keeps one entry per fold, the newest spelling first", async () => {
    await loadRecentSearches();
    rememberSearch("main", "Amélie");
    rememberSearch("main", "dune");
    rememberSearch("main", "AMELIE");
    expect(lists().main).toEqual(["AMELIE", "dune"]);
  });

  it("drops the oldest on the 11th search, collapses white space, never keeps one letter", async () => {
    await loadRecentSearches();
    for (let i = 1; i <= 11; i++) rememberSearch("main", `film ${i}`);
    rememberSearch("main", "x");
    rememberSearch("main", "  the\t\tlast\nnight  ");
    rememberSearch(null, "nobody");
    expect(lists().main).toHaveLength(10);
    expect(lists().main[0]).toBe("the last night");
    expect(lists().main).not.toContain("film 1");
    expect(lists().main).not.toContain("film 2");
  });

  it("cuts a query to 60 whole characters", async () => {
    await loadRecentSearches();
    rememberSearch("main", "a".repeat(59) + "😀😀");
    expect(lists().main[0]).toBe("a".repeat(59) + "😀");
  });
});

describe("the stored value", () => {
  it.each([
    ["an array", [["dune"]], {}],
    ["a text", "dune", {}],
    ["nothing", undefined, {}],
    [
      "bad entries among good ones",
      {
        main: ["dune", 4, null, "Dune", " ", "alien"],
        ["v".repeat(150)]: ["long id"],
        list: "not an array",
        empty: [],
        kid: ["zorro"],
      },
      { main: ["dune", "alien"], kid: ["zorro"] },
    ],
  ])("%s", (_name, value, expected) => {
    expect(sanitiseRecentSearches(value)).toEqual(expected);
  });

  it("loses a __proto__ entry only", () => {
    const value = JSON.parse('{"__proto__": ["evil"], "main": ["dune"]}') as unknown;
    const clean = sanitiseRecentSearches(value);
    expect(clean).toEqual({ main: ["dune"] });
    expect(Object.getPrototypeOf(clean)).toBe(Object.prototype);
  });
});

describe("the file", () => {
  it("merges a search remembered while the file loads, and writes it back", async () => {
    shell = installFakeShell();
    shell.store.saved.set(RECENT_SEARCH_FILE, {
      recent: { main: ["alien", "dune"], gone: ["x y"] },
    });
    const loaded = loadRecentSearches();
    rememberSearch("main", "Dune");
    await loaded;
    await saveRecentSearches();
    expect(lists()).toEqual({ main: ["Dune", "alien"] });
    expect(shell.store.saved.get(RECENT_SEARCH_FILE)).toEqual({
      recent: { main: ["Dune", "alien"] },
    });
  });

  it("clears when a viewer is deleted or the first-run guide is reset", async () => {
    appStore.setState({ quickStartDone: true });
    await loadRecentSearches();
    rememberSearch("main", "dune");
    rememberSearch("kid", "zorro");
    appStore.setState({ viewers: [viewer("main"), viewer("kid", { deleted: true, name: "" })] });
    await saveRecentSearches();
    expect(JSON.parse(localStorage.getItem(RECENT_SEARCH_LOCAL_KEY)!)).toEqual({ main: ["dune"] });
    appStore.setState({ quickStartDone: false });
    await saveRecentSearches();
    expect(lists()).toEqual({});
    expect(JSON.parse(localStorage.getItem(RECENT_SEARCH_LOCAL_KEY)!)).toEqual({});
  });

  it.each<[string, () => void, Record<string, string[]>]>([
    ["erasing the device's data", () => appStore.getState().clearData(), {}],
    ["clearing one viewer's list", () => clearRecentSearches("kid"), { main: ["dune"] }],
  ])("%s before the search page ever opened reaches the file", async (_name, act, left) => {
    shell = installFakeShell();
    shell.store.saved.set(RECENT_SEARCH_FILE, { recent: { main: ["dune"], kid: ["zorro"] } });
    appStore.setState({ quickStartDone: true });
    watchRecentSearches();
    act();
    await saveRecentSearches();
    expect(shell.store.saved.get(RECENT_SEARCH_FILE)).toEqual({ recent: left });
    await loadRecentSearches();
    expect(lists()).toEqual(left);
  });

  it("keeps the lists in memory when the file cannot be read", async () => {
    shell = installFakeShell();
    shell.store.failNext("plugin:store|load", "broken");
    await loadRecentSearches();
    rememberSearch("main", "dune");
    await saveRecentSearches();
    expect(lists()).toEqual({ main: ["dune"] });
    expect(shell.store.saved.get(RECENT_SEARCH_FILE)).toBeUndefined();
  });

  it("clears one viewer's list or all of them", async () => {
    await loadRecentSearches();
    rememberSearch("main", "dune");
    rememberSearch("kid", "zorro");
    clearRecentSearches("kid");
    expect(lists()).toEqual({ main: ["dune"] });
    clearRecentSearches();
    expect(lists()).toEqual({});
  });
});
