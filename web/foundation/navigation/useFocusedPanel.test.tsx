// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook } from "@testing-library/react";
import { panelOfRegion, tvPanelsMovedEvent, useFocusedPanel } from "./useFocusedPanel";
import { resetAppStore } from "../state/testing/resetStore";
import { page } from "./testing/fakeLayout";
import { appStore } from "../state/store";

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  page(`
    <nav data-tv-region="menu"><button id="m"></button></nav>
    <ul data-tv-region="categories"><button id="c"></button></ul>
    <div data-tv-region="content"><button id="p"></button></div>
    <button id="loose"></button>`);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  document.body.innerHTML = "";
});

const focus = (id: string) => act(() => document.getElementById(id)!.focus());
const fire = (type: string) =>
  act(() => void document.dispatchEvent(new Event(type, { bubbles: true })));

describe("panelOfRegion", () => {
  it.each([
    ["menu", "movies", "menu"],
    ["categories", "movies", "categories"],
    ["content", "movies", "none"],
    ["settings", "settings", "none"],
    [undefined, "home", "none"],
    [undefined, "movies", "menu"],
  ] as const)("%s on %s -> %s", (region, view, expected) => {
    expect(panelOfRegion(region, view)).toBe(expected);
  });
});

describe("useFocusedPanel", () => {
  it("follows the region that last received focus; focus outside regions changes nothing", () => {
    appStore.getState().setView("movies");
    const { result } = renderHook(() => useFocusedPanel());
    expect(result.current).toBe("menu");
    focus("c");
    expect(result.current).toBe("categories");
    focus("loose");
    expect(result.current).toBe("categories");
    focus("p");
    expect(result.current).toBe("none");
  });

  it("a pointer press changes the panel only after the pointer is released", () => {
    const { result } = renderHook(() => useFocusedPanel());
    focus("m");
    fire("pointerdown");
    focus("c");
    expect(result.current).toBe("menu");
    fire("pointerup");
    expect(result.current).toBe("menu");
    act(() => vi.advanceTimersByTime(0));
    expect(result.current).toBe("categories");
  });

  it("a key press applies a held-back change at once", () => {
    const { result } = renderHook(() => useFocusedPanel());
    focus("m");
    fire("pointerdown");
    focus("p");
    act(() => void document.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown" })));
    expect(result.current).toBe("none");
  });

  it("announces a panel move one frame after it, a newer change superseding a pending one", () => {
    const moved = vi.fn();
    window.addEventListener(tvPanelsMovedEvent, moved);
    const { result } = renderHook(() => useFocusedPanel());
    act(() => vi.advanceTimersToNextFrame());
    expect(moved).toHaveBeenCalledTimes(1);
    focus("m");
    focus("c");
    expect(result.current).toBe("categories");
    act(() => vi.advanceTimersToNextFrame());
    expect(moved).toHaveBeenCalledTimes(2);
    window.removeEventListener(tvPanelsMovedEvent, moved);
  });
});
