// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { focused, installFakeLayout, page } from "../navigation/testing/fakeLayout";
import { Shelf, shelfScrollOffset } from "./Shelf";
import { hasFocusableBeyond, onShelfKeyDown } from "./shelfKeys";

describe("shelf scroll offset", () => {
  it.each([
    // item left, first left, scroll width, client width, offset
    [40, 40, 2000, 800, 0],
    [640, 40, 2000, 800, 600],
    [1900, 40, 2000, 800, 1200], // never beyond the end
    [20, 40, 2000, 800, 0], // never before the start
    [640, 40, 700, 800, 0], // a track that fits shows from its start
  ])("item at %i, first at %i, %i wide in %i -> %i", (item, first, scroll, client, offset) => {
    expect(shelfScrollOffset(item, first, scroll, client)).toBe(offset);
  });
});

// Two shelves of three items each inside the content region, the categories panel beside it.
const SHELVES = `
  <div data-tv-region="categories"><button id="cat" data-rect="0,0,100,40">C</button></div>
  <div data-tv-region="content"><div id="shelves" tabindex="-1">
    <button id="a1" data-rect="200,0,100,150">a1</button>
    <button id="a2" data-rect="320,0,100,150">a2</button>
    <button id="a3" data-rect="440,0,100,150">a3</button>
    <button id="b1" data-rect="200,200,100,150">b1</button>
    <button id="b2" data-rect="320,200,100,150">b2</button>
  </div></div>
  <div id="loose"><button id="x1" data-rect="0,0,10,10">x</button></div>`;

describe("shelf keys", () => {
  let restore: () => void;
  let byId: (id: string) => HTMLElement;
  beforeEach(() => {
    restore = installFakeLayout();
    byId = page(SHELVES);
    byId("shelves").addEventListener("keydown", onShelfKeyDown);
    byId("loose").addEventListener("keydown", onShelfKeyDown);
  });
  afterEach(() => restore());

  const press = (from: string, key: string, init: KeyboardEventInit = {}) => {
    byId(from).focus();
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
    byId(from).dispatchEvent(event);
    return { cancelled: event.defaultPrevented, focus: focused() };
  };

  it.each<[string, string, KeyboardEventInit, { cancelled: boolean; focus: string | null }]>([
    ["a1", "ArrowRight", {}, { cancelled: true, focus: "a2" }],
    ["a2", "ArrowLeft", {}, { cancelled: true, focus: "a1" }],
    ["a1", "ArrowLeft", {}, { cancelled: true, focus: "cat" }], // back to the parent region
    ["a1", "ArrowLeft", { repeat: true }, { cancelled: true, focus: "a1" }], // a held key stops at the edge
    ["a2", "ArrowDown", {}, { cancelled: true, focus: "b2" }],
    ["b1", "ArrowUp", {}, { cancelled: true, focus: "a1" }],
    ["a2", "ArrowUp", {}, { cancelled: true, focus: "a2" }], // the first shelf keeps the focus
    ["b2", "ArrowDown", {}, { cancelled: true, focus: "b2" }], // and so does the last
    ["a1", "ArrowRight", { shiftKey: true }, { cancelled: false, focus: "a1" }],
    ["x1", "ArrowRight", {}, { cancelled: false, focus: "x1" }], // outside every region
  ])("%s %s %j", (from, key, init, expected) => {
    expect(press(from, key, init)).toEqual(expected);
  });

  it("sees focusables beyond the focused one only by their centres", () => {
    byId("a2").focus();
    expect(hasFocusableBeyond(byId("shelves"), "ArrowDown")).toBe(true);
    expect(hasFocusableBeyond(byId("shelves"), "ArrowUp")).toBe(false);
    byId("cat").focus();
    expect(hasFocusableBeyond(byId("shelves"), "ArrowUp")).toBe(true);
  });
});

describe("shelf", () => {
  afterEach(cleanup);

  it("brings a focused item to where the first item starts", () => {
    const { container } = render(
      <Shelf title="Films" count={3}>
        <button data-shelf-item="">1</button>
        <button data-shelf-item="">2</button>
        <button data-shelf-item="">3</button>
      </Shelf>,
    );
    const track = container.querySelector<HTMLElement>(".g-shelf-track")!;
    const items = track.querySelectorAll<HTMLElement>("[data-shelf-item]");
    items.forEach((item, i) => Object.defineProperty(item, "offsetLeft", { value: 40 + 300 * i }));
    Object.defineProperty(track, "scrollWidth", { value: 1000 });
    Object.defineProperty(track, "clientWidth", { value: 500 });
    fireEvent.focus(items[1]);
    expect(track.scrollLeft).toBe(300);
    fireEvent.focus(items[2]);
    expect(track.scrollLeft).toBe(500);
    expect(container.querySelector("section")?.getAttribute("aria-label")).toBe("Films");
    expect(container.querySelector(".g-shelf-count")?.textContent).toBe("3");
  });
});
