// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { Category } from "../../catalog/types";
import { CategoryManager, MOVE_FOCUS_MS } from "./CategoryManager";

const KEY = "test|movies";
const categories: Category[] = [
  { category_id: "1", category_name: "News" },
  { category_id: "2", category_name: "Sport" },
  { category_id: "3", category_name: "Kids" },
];
const PIN = { hash: "a".repeat(64), at: 1 };

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(5_000);
  Element.prototype.scrollIntoView ??= () => {};
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const prefs = () => appStore.getState().categoryPrefs[KEY];
const button = (id: string, act: string) =>
  document.querySelector<HTMLButtonElement>(`[data-manage="${id}"][data-act="${act}"]`)!;
const order = () =>
  [...document.querySelectorAll("[data-manage-row]")].map((row) =>
    row.getAttribute("data-manage-row"),
  );

function open() {
  render(
    <CategoryManager categories={categories} prefsKey={KEY} title="Movies" onClose={() => {}} />,
  );
}

describe("CategoryManager", () => {
  it.each([
    { code: false, states: ["hidden", "shown", "hidden"] },
    { code: true, states: ["hidden", "locked", "shown"] },
  ])("cycles a category's state (code set: $code)", ({ code, states }) => {
    if (code) appStore.setState({ parentalPin: PIN });
    open();
    for (const expected of states) {
      fireEvent.click(button("2", "state"));
      expect(prefs().states["2"]).toBe(expected);
      expect(button("2", "state").getAttribute("data-state")).toBe(expected);
    }
    expect(prefs().at).toBe(5_000);
  });

  it("tells that protecting needs a code only while none is set", () => {
    open();
    expect(document.body.textContent).toContain("first set a parental code");
    cleanup();
    appStore.setState({ parentalPin: PIN });
    open();
    expect(document.body.textContent).not.toContain("first set a parental code");
  });

  it("moves the second row to the top and hands the focus to its state button", () => {
    open();
    fireEvent.click(button("2", "up"));
    expect(prefs().order).toEqual(["2", "1", "3"]);
    expect(order()).toEqual(["2", "1", "3"]);
    expect(button("2", "up").disabled).toBe(true);
    act(() => vi.advanceTimersByTime(MOVE_FOCUS_MS));
    expect(document.activeElement).toBe(button("2", "state"));
  });

  it("keeps the move button focused while it still applies, and saves nothing for no move", () => {
    open();
    fireEvent.click(button("1", "down"));
    act(() => vi.advanceTimersByTime(MOVE_FOCUS_MS));
    expect(order()).toEqual(["2", "1", "3"]);
    expect(document.activeElement).toBe(button("1", "down"));
    const saved = prefs();
    fireEvent.click(button("2", "top"));
    expect(prefs()).toBe(saved);
  });

  it.each([
    ["showAll", "shown"],
    ["hideAll", "hidden"],
  ] as const)("%s replaces the whole state map", (which, state) => {
    appStore.setState({
      categoryPrefs: { [KEY]: { states: { "2": "locked", gone: "hidden" }, order: ["3"], at: 1 } },
    });
    open();
    fireEvent.click(
      document.querySelector(which === "showAll" ? "[data-show-all]" : "[data-hide-all]")!,
    );
    expect(prefs().states).toEqual({ "1": state, "2": state, "3": state });
    expect(prefs().order).toEqual(["3"]);
  });
});
