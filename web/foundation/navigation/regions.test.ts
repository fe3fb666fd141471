// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearFocusMemory, screenMemoryKey, setFocusMemory } from "./focusMemory";
import { focusParentRegion, focusRegion, regionOf } from "./regions";
import { focused, installFakeLayout, page } from "./testing/fakeLayout";

let restore: () => void;
beforeEach(() => {
  restore = installFakeLayout();
  clearFocusMemory();
});
afterEach(() => {
  restore();
  document.body.innerHTML = "";
});

describe("focusRegion", () => {
  it.each([
    [
      "the marked element first",
      `<nav data-tv-region="menu" tabindex="-1"><button id="a"></button><button id="b" data-tv-selected="true"></button></nav>`,
      "menu",
      "b",
    ],
    [
      "never a destructive or not-first element",
      `<div data-tv-region="content" tabindex="-1"><button id="x" class="g-danger"></button><button id="y" data-tv-not-first></button><button id="z"></button></div>`,
      "content",
      "z",
    ],
    [
      "the first element when every one is excluded",
      `<div data-tv-region="content" tabindex="-1"><button id="x" class="g-danger"></button></div>`,
      "content",
      "x",
    ],
    [
      "the region itself when it holds nothing focusable",
      `<div id="empty" data-tv-region="content" tabindex="-1"><p>text</p></div>`,
      "content",
      "empty",
    ],
    [
      "the pressed option of a segmented choice",
      `<div data-tv-region="content" tabindex="-1"><div><button id="o1" aria-pressed="false"></button><button id="o2" aria-pressed="true"></button></div></div>`,
      "content",
      "o2",
    ],
    [
      "in settings, no text field first",
      `<section data-tv-region="settings" tabindex="-1"><input id="name"><input id="box" type="checkbox"></section>`,
      "settings",
      "box",
    ],
  ])("%s", (_, html, region, expected) => {
    page(html);
    expect(focusRegion(region as "menu")).toBe(true);
    expect(focused()).toBe(expected);
  });

  it("answers false for a region that is not on screen", () => {
    page(`<nav data-tv-region="menu"><button></button></nav>`);
    expect(focusRegion("categories")).toBe(false);
  });

  it("a cancelled tv-enter on the catalogue root leaves focus to its listener", () => {
    const $ = page(
      `<div data-tv-region="content" tabindex="-1"><button id="first"></button><div id="list" data-catalog-root tabindex="0"><button id="item"></button></div></div>`,
    );
    let bubbled = false;
    document.body.addEventListener("tv-enter", () => (bubbled = true));
    $("list").addEventListener("tv-enter", (event) => {
      event.preventDefault();
      $("item").focus();
    });
    expect(focusRegion("content")).toBe(true);
    expect(focused()).toBe("item");
    expect(bubbled).toBe(false);
  });

  it("settings come back to the remembered position, unless that is a text field", () => {
    page(
      `<section data-tv-region="settings" tabindex="-1"><button id="s0"></button><input id="s1"><button id="s2" data-tv-selected="true"></button><button id="s3"></button></section>`,
    );
    setFocusMemory(screenMemoryKey("settings-focus"), { index: 3 });
    focusRegion("settings");
    expect(focused()).toBe("s3");
    setFocusMemory(screenMemoryKey("settings-focus"), { index: 1 });
    focusRegion("settings");
    expect(focused()).toBe("s2");
  });
});

describe("focusParentRegion", () => {
  const full = `
    <nav data-tv-region="menu" tabindex="-1"><button id="m"></button></nav>
    <ul data-tv-region="categories" tabindex="-1"><button id="c"></button></ul>
    <section data-tv-region="settings" tabindex="-1"><button id="s"></button></section>`;

  it.each([
    ["settings", full, "c"],
    ["categories", full, "m"],
    ["content", `<nav data-tv-region="menu" tabindex="-1"><button id="m"></button></nav>`, "m"],
    [undefined, full, "m"],
  ] as const)("from %s", (from, html, expected) => {
    page(html);
    focusParentRegion(from);
    expect(focused()).toBe(expected);
  });

  it("does nothing above the menu", () => {
    const $ = page(full);
    $("s").focus();
    focusParentRegion("menu");
    expect(focused()).toBe("s");
  });
});

describe("regionOf", () => {
  it("is the nearest enclosing region with a known name", () => {
    const $ = page(
      `<div data-tv-region="content"><div data-tv-region="other"><button id="b"></button></div></div><button id="out"></button>`,
    );
    expect(regionOf($("b"))).toBe("content");
    expect(regionOf($("out"))).toBeUndefined();
  });
});
