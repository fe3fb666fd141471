// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { Category } from "../../catalog/types";
import { CategoryPanel, type CategoryPanelProps } from "./CategoryPanel";

const categories: Category[] = [
  { category_id: "1", category_name: "News" },
  { category_id: "2", category_name: "<b>Sport</b>" },
  { category_id: "3", category_name: "x".repeat(10_000) },
];

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en", view: "movies", source: "xtream" });
});
afterEach(cleanup);

function panel(props: Partial<CategoryPanelProps> = {}) {
  const choose = (id: string | null) => appStore.getState().setSelectedMovieCategoryId(id);
  const full: CategoryPanelProps = {
    categories,
    selected: null,
    choose,
    memoryKey: "panel",
    onSearch: () => {},
    onReload: () => {},
    loading: false,
    locked: new Set(),
    ...props,
  };
  const view = render(<CategoryPanel {...full} />);
  const rerender = () =>
    view.rerender(
      <CategoryPanel {...full} selected={appStore.getState().selectedMovieCategoryId} />,
    );
  return { rerender };
}

const entries = () => [...document.querySelectorAll<HTMLButtonElement>("[data-category]")];

describe("CategoryPanel", () => {
  it("selects every entry the focus steps onto, library and provider alike", () => {
    const { rerender } = panel({ showNew: true });
    const expected = [null, "new", "favorites", "history", "1", "2", "3"];
    expect(entries().map((e) => e.getAttribute("data-category") || null)).toEqual(expected);
    for (const id of expected) {
      const entry = entries().find((e) => (e.getAttribute("data-category") || null) === id)!;
      act(() => entry.focus());
      expect(appStore.getState().selectedMovieCategoryId).toBe(id);
      rerender();
      const marked = entries().filter((e) => e.getAttribute("data-tv-selected") === "true");
      expect(marked.map((e) => e.getAttribute("data-category") || null)).toEqual([id]);
    }
  });

  it("shows category names as text and marks locked ones", () => {
    panel({ locked: new Set(["2"]) });
    const sport = entries().find((e) => e.getAttribute("data-category") === "2")!;
    expect(sport.textContent).toContain("<b>Sport</b>");
    expect(sport.querySelector("b")).toBeNull();
    expect(sport.querySelector("[data-lock]")).not.toBeNull();
    const news = entries().find((e) => e.getAttribute("data-category") === "1")!;
    expect(news.querySelector("[data-lock]")).toBeNull();
  });

  it.each([
    { otherLanguages: 0, allLanguages: false, label: null },
    { otherLanguages: 3, allLanguages: false, label: "Show all languages (+3 categories)" },
    { otherLanguages: 3, allLanguages: true, label: "Only my languages" },
  ])(
    "offers the language entry only when categories are language-hidden ($otherLanguages)",
    ({ otherLanguages, allLanguages, label }) => {
      panel({ otherLanguages, allLanguages, onLanguages: () => {} });
      expect(document.querySelector("[data-languages]")?.textContent ?? null).toBe(label);
    },
  );

  it("clearing the filters focuses the sort and filter entry", () => {
    const onClearFilters = vi.fn();
    panel({ onSort: () => {}, sortName: "Name", filterName: "2020s", onClearFilters });
    expect(document.querySelector("[data-sort-filter]")!.textContent).toContain("Filters: 2020s");
    const clear = document.querySelector<HTMLButtonElement>("[data-clear-filters]")!;
    act(() => clear.focus());
    fireEvent.click(clear);
    expect(onClearFilters).toHaveBeenCalledOnce();
    expect(document.activeElement).toBe(document.querySelector("[data-sort-filter]"));
  });

  it("offers the manager only with a handler and some categories", () => {
    panel({ onManage: () => {} });
    expect(document.querySelector("[data-manage-categories]")).not.toBeNull();
    cleanup();
    panel({ onManage: () => {}, categories: [] });
    expect(document.querySelector("[data-manage-categories]")).toBeNull();
    cleanup();
    panel();
    expect(document.querySelector("[data-manage-categories]")).toBeNull();
  });

  it("offers saved-for-later in the replay view only", () => {
    panel();
    expect(document.querySelector('[data-category="kept"]')).toBeNull();
    cleanup();
    appStore.setState({ view: "replay" });
    panel();
    expect(document.querySelector('[data-category="kept"]')).not.toBeNull();
  });

  it("keeps its scroll position per key", () => {
    panel({ memoryKey: "a" });
    const nav = () => document.querySelector<HTMLElement>("[data-category-panel]")!;
    nav().scrollTop = 120;
    fireEvent.scroll(nav());
    for (const [key, top] of [
      ["b", 0],
      ["a", 120],
    ] as const) {
      cleanup();
      panel({ memoryKey: key });
      expect(nav().scrollTop).toBe(top);
    }
  });

  it("with many categories mounts a window that every step of the focus stays inside", () => {
    const many: Category[] = Array.from({ length: 150 }, (_, i) => ({
      category_id: String(i + 1),
      category_name: `Category ${i + 1}`,
    }));
    const { rerender } = panel({ categories: many });
    const nav = document.querySelector<HTMLElement>("[data-category-panel]")!;
    expect(nav.getAttribute("data-categories")).toBe("150");
    const provider = () => entries().filter((e) => e.hasAttribute("data-entry-row"));
    expect(provider().length).toBeLessThan(many.length);
    expect(provider()[0].getAttribute("data-category")).toBe("1");
    for (let i = 0; i < many.length; i++) {
      const id = String(i + 1);
      const entry = entries().find((e) => e.getAttribute("data-category") === id);
      expect(entry, `entry ${id} is mounted when the focus reaches it`).toBeDefined();
      act(() => entry!.focus());
      rerender();
      expect(appStore.getState().selectedMovieCategoryId).toBe(id);
      const marked = entries().filter((e) => e.getAttribute("data-tv-selected") === "true");
      expect(marked.map((e) => e.getAttribute("data-category"))).toEqual([id]);
      expect(document.activeElement).toBe(entry);
      expect(provider().length).toBeLessThan(80);
    }
  });

  it("with many categories keeps the selected one mounted wherever the list is scrolled", () => {
    const many: Category[] = Array.from({ length: 150 }, (_, i) => ({
      category_id: String(i + 1),
      category_name: `Category ${i + 1}`,
    }));
    appStore.getState().setSelectedMovieCategoryId("140");
    panel({ categories: many, selected: "140" });
    const selected = () => document.querySelector('[data-tv-selected="true"]');
    expect(selected()?.getAttribute("data-category")).toBe("140");
    const nav = document.querySelector<HTMLElement>("[data-category-panel]")!;
    nav.scrollTop = 0;
    fireEvent.scroll(nav);
    expect(selected()?.getAttribute("data-category")).toBe("140");
  });
});
