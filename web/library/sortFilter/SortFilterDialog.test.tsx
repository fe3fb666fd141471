// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { noCatalogFilter } from "../../catalog/filtering";
import { SortFilterDialog } from "./SortFilterDialog";

let restoreLayout: () => void;
beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "fr" });
  restoreLayout = installFakeLayout();
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "Date"] });
  vi.setSystemTime(new Date(2026, 5, 15, 12));
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

const line = (name: string) => document.querySelector<HTMLElement>(`[data-filter-line="${name}"]`)!;
const value = (name: string) => line(name).querySelector(".font-bold")!.textContent;
const clearButton = () =>
  [...document.querySelectorAll("button")].find((b) => b.textContent === "Effacer les filtres");

function key(target: Element, name: string) {
  const event = new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true });
  const outside = vi.fn();
  document.addEventListener("keydown", outside);
  act(() => void target.dispatchEvent(event));
  document.removeEventListener("keydown", outside);
  return { event, reachedPage: outside.mock.calls.length > 0 };
}

function open(kind: "movies" | "series" = "movies", onClose = () => {}) {
  render(<SortFilterDialog kind={kind} onClose={onClose} />);
  act(() => vi.advanceTimersToNextFrame());
}

describe("SortFilterDialog", () => {
  it("shows five lines and starts on the order line", () => {
    open();
    const lines = [...document.querySelectorAll("[data-filter-line]")].map((e) =>
      e.getAttribute("data-filter-line"),
    );
    expect(lines).toEqual(["order", "year", "rating", "uhd", "version"]);
    expect(document.activeElement).toBe(line("order"));
    expect(value("order")).toBe("Ordre du fournisseur");
    expect(clearButton()).toBeUndefined();
  });

  it.each([
    ["ArrowRight", "added"],
    ["ArrowLeft", "rating"],
  ])("%s steps the order of the kind only, consuming the key", (name, order) => {
    const onClose = vi.fn();
    open("series", onClose);
    const { event, reachedPage } = key(line("order"), name);
    expect(event.defaultPrevented).toBe(true);
    expect(reachedPage).toBe(false);
    expect(appStore.getState().catalogSort).toEqual({ movies: "provider", series: order });
    expect(document.activeElement).toBe(line("order"));
    // Left on a line never closes the dialog.
    expect(onClose).not.toHaveBeenCalled();
  });

  it("a click steps forward, a click on the back zone steps back", () => {
    open();
    fireEvent.click(line("rating"));
    expect(appStore.getState().catalogFilters.movies).toEqual({ rating: 6 });
    const [back, forward] = line("rating").querySelectorAll("svg");
    fireEvent.click(forward);
    expect(appStore.getState().catalogFilters.movies).toEqual({ rating: 7 });
    fireEvent.click(back);
    fireEvent.click(line("rating").querySelector("[data-filter-back]")!);
    expect(appStore.getState().catalogFilters.movies).toBe(noCatalogFilter);
  });

  it("OK on a line steps forward once", () => {
    open();
    key(line("year"), "OK");
    expect(appStore.getState().catalogFilters.movies).toEqual({ year: 2026 });
    expect(value("year")).toBe("2026");
  });

  it("shows each value in the interface language", () => {
    appStore.setState({
      catalogSort: { movies: "name", series: "provider" },
      catalogFilters: {
        movies: { year: "2010s", rating: 7, uhd: true, version: "vostfr" },
        series: noCatalogFilter,
      },
    });
    open();
    expect(["order", "year", "rating", "uhd", "version"].map(value)).toEqual([
      "A → Z",
      "Années 2010",
      "★ 7 et plus",
      "Oui",
      "VOSTFR",
    ]);
  });

  it("turning the last filter off stores the shared empty filter and hides the clear button", () => {
    open();
    fireEvent.click(line("uhd"));
    expect(appStore.getState().catalogFilters.movies).toEqual({ uhd: true });
    expect(clearButton()).toBeDefined();
    key(line("uhd"), "ArrowLeft");
    expect(appStore.getState().catalogFilters.movies).toBe(noCatalogFilter);
    expect(clearButton()).toBeUndefined();
  });

  it("the clear button empties the filter, keeps the order and returns to the order line", () => {
    appStore.setState({
      catalogSort: { movies: "rating", series: "provider" },
      catalogFilters: { movies: { year: 2019, version: "multi" }, series: { rating: 8 } },
    });
    open();
    const clear = clearButton()!;
    clear.focus();
    fireEvent.click(clear);
    const s = appStore.getState();
    expect(s.catalogFilters).toEqual({ movies: {}, series: { rating: 8 } });
    expect(s.catalogFilters.movies).toBe(noCatalogFilter);
    expect(s.catalogSort.movies).toBe("rating");
    expect(document.activeElement).toBe(line("order"));
    expect(clearButton()).toBeUndefined();
  });

  it("closes on Back", () => {
    const onClose = vi.fn();
    open("movies", onClose);
    key(line("year"), "Escape");
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
