// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { setLocale } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { View } from "../../foundation/state/types";
import { SideMenu, type SideMenuProps } from "./SideMenu";

const host = vi.hoisted(() => ({ android: false }));
vi.mock("../../foundation/native/environment", async (original) => ({
  ...(await original<typeof import("../../foundation/native/environment")>()),
  get isAndroidShell() {
    return host.android;
  },
}));

const views: View[] = [];
let unsubscribe: () => void;
beforeEach(() => {
  resetAppStore();
  setLocale("en");
  host.android = false;
  views.length = 0;
  unsubscribe = appStore.subscribe((state, previous) => {
    if (state.view !== previous.view) views.push(state.view);
  });
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame"] });
});
afterEach(() => {
  cleanup();
  unsubscribe();
  vi.useRealTimers();
});

function renderMenu(props: Partial<SideMenuProps> = {}) {
  return render(
    <>
      <SideMenu
        collapsed={false}
        fullscreen={false}
        fullscreenBusy={false}
        onToggleFullscreen={() => {}}
        {...props}
      />
      <div data-tv-region="categories">
        <button>first category</button>
      </div>
      <div data-tv-region="content">
        <button>first content</button>
      </div>
    </>,
  );
}

const item = (name: string) => screen.getByRole("button", { name });

describe("side menu", () => {
  it("switches only where focus pauses for 300 ms", () => {
    renderMenu();
    act(() => item("Home").focus());
    for (const name of ["Live", "Replay", "Movies"]) {
      act(() => item(name).focus());
      act(() => vi.advanceTimersByTime(299));
    }
    expect(views).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(views).toEqual(["movies"]);
    expect(item("Movies").getAttribute("aria-current")).toBe("page");
    expect(item("Movies").getAttribute("data-tv-selected")).toBe("true");
  });

  it("focusing the current view starts no switch, and leaving cancels one", () => {
    renderMenu();
    act(() => item("Home").focus());
    act(() => item("Live").focus());
    act(() => item("Live").blur());
    act(() => vi.advanceTimersByTime(1000));
    expect(views).toEqual([]);
  });

  it.each<[string, View, string]>([
    ["Settings", "settings", "first category"],
    ["Movies", "movies", "first category"],
    ["Search", "search", "first content"],
  ])(
    "OK on %s shows it at once and enters its region on the next frame",
    (name, view, focusName) => {
      renderMenu();
      act(() => item(name).focus());
      fireEvent.click(item(name));
      expect(views).toEqual([view]);
      act(() => vi.advanceTimersToNextFrame());
      expect(document.activeElement?.textContent).toBe(focusName);
      act(() => vi.advanceTimersByTime(1000));
      expect(views).toEqual([view]);
    },
  );

  it("focus placed on an item from outside the menu switches nothing", () => {
    renderMenu();
    act(() => screen.getByRole("button", { name: "first content" }).focus());
    act(() => item("Live").focus());
    act(() => vi.advanceTimersByTime(1000));
    act(() => item("Live").blur());
    act(() => item("Movies").focus());
    act(() => vi.advanceTimersByTime(1000));
    expect(views).toEqual([]);
  });

  it("a pending switch dies with the menu", () => {
    const { unmount } = renderMenu();
    act(() => item("Home").focus());
    act(() => item("Live").focus());
    unmount();
    act(() => vi.advanceTimersByTime(1000));
    expect(views).toEqual([]);
  });

  it("shows an imported list as its source", () => {
    appStore.setState({ source: "m3u" });
    renderMenu();
    expect(screen.getByText("M3U")).toBeTruthy();
  });

  it("offers full screen, pressed while on and inert while busy", () => {
    const toggle = vi.fn();
    const { rerender } = renderMenu({ onToggleFullscreen: toggle });
    fireEvent.click(item("Fullscreen (F11)"));
    expect(toggle).toHaveBeenCalledTimes(1);
    rerender(<SideMenu collapsed fullscreen fullscreenBusy onToggleFullscreen={toggle} />);
    const button = item("Exit fullscreen (F11)");
    expect(button.getAttribute("aria-pressed")).toBe("true");
    expect(button.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(button);
    expect(toggle).toHaveBeenCalledTimes(1);
    expect(document.querySelector("aside")?.classList.contains("tv-menu-collapsed")).toBe(true);
  });

  it("has no full-screen button in the Android host", () => {
    host.android = true;
    renderMenu();
    expect(screen.queryByRole("button", { name: "Fullscreen (F11)" })).toBeNull();
  });
});
