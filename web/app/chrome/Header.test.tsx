// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { setLocale, setView } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { whoIsWatchingStore } from "../../household/whoIsWatchingStore";
import { Header } from "./Header";
import { NavBar } from "./NavBar";

const device = vi.hoisted(() => ({ landscape: false }));
vi.mock("../../foundation/display/deviceClasses", async (original) => ({
  ...(await original<typeof import("../../foundation/display/deviceClasses")>()),
  useIsPhoneLandscape: () => device.landscape,
}));

beforeEach(() => {
  resetAppStore();
  setLocale("en");
  device.landscape = false;
  whoIsWatchingStore.setState({ open: false, manage: false });
});
afterEach(cleanup);

describe("phone header", () => {
  it("shows the path to the selected category of a catalogue view", () => {
    appStore.setState({ liveCategories: [{ category_id: "7", category_name: "Sport" }] });
    act(() => setView("live"));
    appStore.setState({ selectedCategoryId: "7" });
    render(<Header />);
    const crumb = screen.getByRole("navigation", { name: "Current path" });
    expect(crumb.textContent).toBe("LiveSport");
    act(() => setView("home"));
    expect(crumb.textContent).toBe("Home");
  });

  it("held sideways shows the view tabs instead of the path", () => {
    device.landscape = true;
    render(<Header />);
    expect(screen.queryByRole("navigation", { name: "Current path" })).toBeNull();
    expect(
      within(screen.getByRole("navigation", { name: "Home" })).getAllByRole("button"),
    ).toHaveLength(5);
  });

  it("opens search", () => {
    render(<Header />);
    fireEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(appStore.getState().view).toBe("search");
  });

  it("the viewer button opens the viewer menu, which leads to who-is-watching or settings", () => {
    render(<Header />);
    const viewer = screen.getByRole("button", { name: "Me · Switch profile, Settings" });
    expect(viewer.getAttribute("aria-haspopup")).toBe("dialog");
    fireEvent.click(viewer);
    fireEvent.click(screen.getByRole("button", { name: "Switch profile" }));
    expect(whoIsWatchingStore.getState().open).toBe(true);
    expect(document.querySelector("dialog")).toBeNull();
    fireEvent.click(viewer);
    fireEvent.click(
      within(document.querySelector("dialog")!).getByRole("button", { name: "Settings" }),
    );
    expect(appStore.getState().view).toBe("settings");
    expect(document.querySelector("dialog")).toBeNull();
  });
});

describe("navigation bar", () => {
  it("marks the current view and switches on activation", () => {
    render(<NavBar />);
    const bar = screen.getByRole("navigation", { name: "Home" });
    expect(within(bar).getByRole("button", { name: "Home" }).getAttribute("aria-current")).toBe(
      "page",
    );
    fireEvent.click(within(bar).getByRole("button", { name: "Movies" }));
    expect(appStore.getState().view).toBe("movies");
    expect(screen.getByRole("navigation", { name: "Movies" })).toBeTruthy();
    expect(
      within(bar).getByRole("button", { name: "Home" }).getAttribute("aria-current"),
    ).toBeNull();
  });
});
