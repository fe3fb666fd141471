// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { clearFocusMemory } from "../focusMemory";
import { listEdgeStore } from "../listEdgeStore";
import { focusRegion } from "../regions";
import { installFakeLayout } from "../testing/fakeLayout";
import { PosterGrid } from "./PosterGrid";
import type { PosterFields } from "./GridPoster";

interface Film {
  id: string;
  title: string;
}

const films = (n: number, from = 0): Film[] =>
  Array.from({ length: n }, (_, i) => ({ id: `f${i + from}`, title: `Film ${i + from}` }));
const poster = (film: Film): PosterFields => ({ id: film.id, name: film.title });

// jsdom has no layout: a 600 x 600 container gives five columns of 104 px, rows of 214 px.
const box = { clientWidth: 600, clientHeight: 600 };
const saved = new Map<string, PropertyDescriptor | undefined>();
beforeAll(() => {
  for (const [name, value] of Object.entries(box)) {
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
  for (const [name, descriptor] of saved) {
    if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
  }
});

let restoreLayout: () => void;
beforeEach(() => {
  clearFocusMemory();
  listEdgeStore.setState({ edge: null, count: 0, x: 0, y: 0 });
  restoreLayout = installFakeLayout();
});
afterEach(() => {
  cleanup();
  restoreLayout();
});

function mount(items: Film[], onSelect = vi.fn()) {
  const view = render(
    <div>
      <ul data-tv-region="categories" tabIndex={-1}>
        <button id="category" data-tv-selected="true" />
      </ul>
      <PosterGrid
        items={items}
        memoryKey="films"
        poster={poster}
        onSelect={onSelect}
        label="Films"
        emptyLabel="Nothing here"
      />
    </div>,
  );
  act(() => void focusRegion("content"));
  return { ...view, onSelect };
}

const current = () => Number(document.activeElement?.getAttribute("data-catalog-index"));
const press = (key: string, init: KeyboardEventInit = {}) =>
  act(() => void fireEvent.keyDown(document.activeElement!, { key, ...init }));
// Past the first frame of a new list, when its outer rows and pictures come.
const afterFrame = () =>
  act(
    () =>
      new Promise<void>((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done))),
      ),
  );
const edges = () => [listEdgeStore.getState().edge, listEdgeStore.getState().count];
function goTo(index: number) {
  act(() => (document.querySelector(`[data-catalog-index="${index}"]`) as HTMLElement).focus());
}

describe("PosterGrid keys", () => {
  it("Down at the last row announces the end once, then wraps to the first row announcing the start", () => {
    mount(films(23));
    goTo(19);
    press("ArrowDown");
    expect(current()).toBe(22);
    press("ArrowDown");
    expect([current(), ...edges()]).toEqual([22, "end", 1]);
    press("ArrowDown");
    expect([current(), ...edges()]).toEqual([2, "start", 2]);
  });

  it("Up in the first row announces the start, then wraps to the same column of the last row", () => {
    mount(films(23));
    goTo(1);
    press("ArrowUp");
    expect([current(), ...edges()]).toEqual([1, "start", 1]);
    press("ArrowUp");
    expect([current(), ...edges()]).toEqual([21, "end", 2]);
  });

  it("a held Down stops at the last row, announcing it once", () => {
    mount(films(23));
    goTo(2);
    for (let i = 0; i < 8; i++) press("ArrowDown", { repeat: true });
    expect([current(), ...edges()]).toEqual([22, "end", 1]);
  });

  it("a single row never announces an edge and keeps focus", () => {
    mount(films(4));
    goTo(2);
    press("ArrowDown");
    press("ArrowUp");
    expect([current(), ...edges()]).toEqual([2, null, 0]);
  });

  it("Left and Right move within the row; Left in the first column climbs, not when held; Right stops at the row end", () => {
    mount(films(23));
    goTo(6);
    press("ArrowLeft");
    expect(current()).toBe(5);
    press("ArrowLeft", { repeat: true });
    expect(current()).toBe(5);
    press("ArrowLeft");
    expect(document.activeElement?.id).toBe("category");
    goTo(9);
    press("ArrowRight");
    expect(current()).toBe(9);
    goTo(21);
    press("ArrowRight");
    press("ArrowRight");
    expect(current()).toBe(22);
  });

  it("Home and End go to the ends; OK selects the current item once while held", () => {
    const { onSelect } = mount(films(23));
    press("End");
    expect(current()).toBe(22);
    press("Home");
    expect(current()).toBe(0);
    press("OK");
    press("OK", { repeat: true });
    expect(onSelect.mock.calls).toEqual([[{ id: "f0", title: "Film 0" }]]);
  });

  it("marks only the current poster as current and tabbable", () => {
    mount(films(23));
    goTo(7);
    const tabbable = document.querySelectorAll('[data-catalog-index][tabindex="0"]');
    expect(Array.from(tabbable, (e) => e.getAttribute("data-catalog-index"))).toEqual(["7"]);
    expect(document.querySelectorAll("[data-current]")).toHaveLength(1);
  });
});

describe("PosterGrid memory", () => {
  it("coming back focuses the same film by id, even when its position changed", () => {
    const first = mount(films(23));
    goTo(12);
    first.unmount();
    const moved = [{ id: "new", title: "New" }, ...films(23)];
    mount(moved);
    expect(current()).toBe(13);
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Film 12");
  });

  it("a film that is gone falls back to the remembered index, clamped", () => {
    const first = mount(films(23));
    goTo(20);
    first.unmount();
    mount(films(5, 100));
    expect(current()).toBe(4);
  });

  // The catalogue keeps one grid across selections and orders: a new key is a new memory.
  it.each([
    ["a key not seen yet starts at the first film", "other", 0, "Film 100"],
    ["a key seen before comes back to its film by id", "films", 8, "Film 7"],
  ])("a new list in the same grid: %s", async (_, key, index, label) => {
    const grid = (items: Film[], memoryKey: string) => (
      <PosterGrid
        items={items}
        memoryKey={memoryKey}
        poster={(film) => ({ ...poster(film), image: `/${film.id}.jpg` })}
        onSelect={() => {}}
        label="Films"
        emptyLabel="Nothing here"
      />
    );
    const view = render(grid(films(23), "films"));
    act(() => void focusRegion("content"));
    goTo(7);
    view.rerender(grid(films(23, 100), "other"));
    await afterFrame();
    const art = document.querySelector('[data-catalog-index="1"] img');
    const items = key === "films" ? [{ id: "new", title: "New" }, ...films(23)] : films(23, 100);
    view.rerender(grid(items, key));
    const root = document.querySelector<HTMLElement>("[data-catalog-root]")!;
    const currentTile = root.querySelector('[data-catalog-index][tabindex="0"]');
    expect(root.querySelectorAll('[data-catalog-index][tabindex="0"]')).toHaveLength(1);
    expect(currentTile?.getAttribute("data-catalog-index")).toBe(String(index));
    expect(currentTile?.getAttribute("aria-label")).toBe(label);
    // Each tile shows its own film's picture, in an element of its own; one whose film stays
    // keeps its picture, and the others' come once the first frame is out.
    const pictures = () =>
      Array.from(root.querySelectorAll("[data-catalog-index]"), (tile) => [
        tile.getAttribute("data-focus-id"),
        tile.querySelector("img")?.getAttribute("src"),
      ]);
    for (const [id, src] of pictures()) expect([undefined, `/${id}.jpg`]).toContain(src);
    const tile = root.querySelector('[data-catalog-index="1"]')!;
    if (key === "other") expect(tile.querySelector("img")).toBe(art);
    await afterFrame();
    for (const [id, src] of pictures()) expect(src).toBe(`/${id}.jpg`);
    const film = key === "films" ? "f0" : "f101";
    expect(tile.querySelector("img")?.getAttribute("src")).toBe(`/${film}.jpg`);
    if (key === "films") expect(tile.querySelector("img")).not.toBe(art);
  });

  // A new list draws the rows in view first; the two rows below follow once that frame is out.
  const beside = (items: Film[], memoryKey: string) => (
    <div>
      <button id="category" />
      <PosterGrid
        items={items}
        memoryKey={memoryKey}
        poster={poster}
        onSelect={() => {}}
        label="Films"
        emptyLabel="Nothing here"
      />
    </div>
  );

  it.each([
    ["focus stays in the category panel", null, "other"],
    ["the focused tile keeps focus and shows the new list's film", 12, "films"],
  ])("a new list: %s", async (_, focusedIndex, key) => {
    const view = render(beside(films(60), "films"));
    if (focusedIndex === null) act(() => document.getElementById("category")!.focus());
    else goTo(focusedIndex);
    const focused = document.activeElement;
    const tiles = () =>
      Array.from(document.querySelectorAll("[data-catalog-index]"), (e) => [
        Number(e.getAttribute("data-catalog-index")),
        e.getAttribute("aria-label"),
      ]);
    const check = (count: number) => {
      expect(tiles()).toEqual(Array.from({ length: count }, (_, i) => [i, `Film ${i + 100}`]));
      expect(document.activeElement).toBe(focused);
      expect(document.querySelectorAll('[data-catalog-index][tabindex="0"]')).toHaveLength(1);
    };

    view.rerender(beside(films(60, 100), key));
    check(15);
    await afterFrame();
    check(25);
    if (focusedIndex !== null) expect(current()).toBe(focusedIndex);
  });

  it("Down from the last row in view before the rows below it are drawn lands on the row below", async () => {
    const view = render(beside(films(60), "films"));
    goTo(12);
    view.rerender(beside(films(60, 100), "films"));
    press("ArrowDown");
    expect(document.activeElement?.getAttribute("data-catalog-index")).not.toBeNull();
    await afterFrame();
    expect(current()).toBe(17);
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Film 117");
  });

  it("an empty grid shows its label, and keys keep focus on the container", () => {
    const { getByText } = mount([]);
    expect(getByText("Nothing here").tagName).toBe("P");
    press("ArrowDown");
    press("OK");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Films");
  });
});
