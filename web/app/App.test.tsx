// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { App } from "./App";
import { appStore } from "./state/store";
import * as a from "./state/actions";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { channel, subscription } from "../catalog/testing/records";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { whoIsWatchingStore, closeWhoIsWatching } from "../household/whoIsWatchingStore";
import type { Viewer } from "../household/types";

const started = vi.hoisted(() => [] as string[]);
vi.mock("./lastChannel/startOnLastChannel", () => ({
  startOnLastChannel: vi.fn(async () => {
    started.push("lastChannel");
    return false;
  }),
}));
vi.mock("../household/startHouseholdSync", () => ({
  startHouseholdSync: () => started.push("sync"),
}));
vi.mock("../update/startUpdateChecks", () => ({
  startUpdateChecks: () => started.push("updates"),
}));

const viewer = (id: string, extra: Partial<Viewer> = {}): Viewer => ({
  id,
  name: id,
  color: 2,
  kids: false,
  at: 1,
  ...extra,
});
let shell: FakeShell | undefined;

beforeEach(() => {
  resetAppStore();
  whoIsWatchingStore.setState({ open: false, manage: false });
  started.length = 0;
  a.setLocale("en");
});
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = undefined;
});

const whoScreen = () => document.querySelector("[data-who-is-watching]");

describe("start-up", () => {
  it("shows the splash while the saved state is read, then the workspace", async () => {
    shell = installFakeShell();
    render(<App />);
    expect(screen.getByRole("status", { name: "ZibTV" })).toBeTruthy();
    expect(screen.queryByTestId("app-root")).toBeNull();
    expect(await screen.findByTestId("app-root")).toBeTruthy();
    expect(screen.queryByRole("status", { name: "ZibTV" })).toBeNull();
  });

  it("outside the program starts from the defaults: the guide over the home view", () => {
    render(<App />);
    expect(document.querySelector("[data-home]")).toBeTruthy();
    expect(document.querySelector("[data-quick-start]")).toBeTruthy();
    expect(started).toEqual(["sync", "updates"]);
  });

  it("a run that began with the guide never starts on the last channel", () => {
    render(<App />);
    act(() => a.setQuickStartDone(true));
    expect(document.querySelector("[data-quick-start]")).toBeNull();
    expect(started).toEqual(["sync", "updates"]);
  });

  it("with two viewers asks who is watching once, then starts the last channel and the services", () => {
    a.setQuickStartDone(true);
    a.saveViewer(viewer("n-a"));
    render(<App />);
    expect(whoScreen()).toBeTruthy();
    expect(started).toEqual(["sync", "updates"]);
    act(() => closeWhoIsWatching());
    expect(whoScreen()).toBeNull();
    expect(started).toEqual(["sync", "updates", "lastChannel"]);
    act(() => a.saveViewer(viewer("n-b")));
    expect(whoScreen()).toBeNull();
  });

  it("asks who is watching when a second viewer arrives later in the run, once", () => {
    a.setQuickStartDone(true);
    render(<App />);
    expect(whoScreen()).toBeNull();
    expect(started).toContain("lastChannel");
    act(() => a.saveViewer(viewer("n-a")));
    expect(whoScreen()).toBeTruthy();
    act(() => closeWhoIsWatching());
    act(() => a.removeViewer("n-a"));
    act(() => a.saveViewer(viewer("n-c")));
    expect(whoScreen()).toBeNull();
    expect(started.filter((s) => s === "lastChannel").length).toBe(1);
  });

  it("picking a viewer switches to it and closes the screen", () => {
    a.setQuickStartDone(true);
    a.saveViewer(viewer("n-a", { name: "Anna" }));
    render(<App />);
    fireEvent.click(screen.getByRole("button", { name: "Anna" }));
    expect(appStore.getState().activeViewerId).toBe("n-a");
    expect(whoScreen()).toBeNull();
  });

  it("waits for a new viewer's language question before the last channel", () => {
    a.setQuickStartDone(true);
    a.saveViewer(viewer("n-a", { name: "Anna" }));
    a.switchViewer("n-a");
    render(<App />);
    expect(whoScreen()).toBeTruthy();
    expect(document.querySelector("[data-viewer-languages]")).toBeNull();
    act(() => closeWhoIsWatching());
    expect(document.querySelector("[data-viewer-languages]")).toBeTruthy();
    expect(started).not.toContain("lastChannel");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(document.querySelector("[data-viewer-languages]")).toBeNull();
    expect(started).toContain("lastChannel");
  });

  it.each([
    ["home", "content"],
    ["movies", "menu"],
  ] as const)("gives the first focus on the %s view to the %s region", (view, region) => {
    a.setQuickStartDone(true);
    a.setView(view);
    render(<App />);
    expect(
      document.activeElement?.closest("[data-tv-region]")?.getAttribute("data-tv-region"),
    ).toBe(region);
  });
});

describe("what is rendered", () => {
  beforeEach(() => a.setQuickStartDone(true));

  it("shows the view of the store", () => {
    render(<App />);
    act(() => a.setView("settings"));
    expect(document.querySelector("[data-settings]")).toBeTruthy();
    act(() => a.setView("replay"));
    expect(document.querySelector('[data-catalogue="live"]')).toBeTruthy();
    act(() => a.setView("search"));
    expect(document.querySelector("[data-search]")).toBeTruthy();
  });

  it("rebuilds the catalogue page when the subscription changes", () => {
    a.setProfiles([subscription("s1"), subscription("s2")]);
    a.setActiveProfile("s1");
    a.setView("movies");
    render(<App />);
    const before = document.querySelector("[data-catalogue]");
    act(() => a.setView("movies"));
    expect(document.querySelector("[data-catalogue]")).toBe(before);
    act(() => a.setActiveProfile("s2"));
    expect(document.querySelector("[data-catalogue]")).not.toBe(before);
  });

  it.each([
    [
      "integrated without a session",
      { mode: "integrated" as const, url: "http://x/1.m3u8" },
      false,
      false,
    ],
    [
      "integrated with a session",
      { mode: "integrated" as const, url: "http://x/1.m3u8", sessionId: "s" },
      true,
      false,
    ],
    [
      "external",
      { mode: "external" as const, url: "http://x/1.ts", sessionId: "s", error: "mpv failed" },
      false,
      true,
    ],
    ["an error without an address", { error: "Unable to play" }, false, true],
  ])("player %s", (_name, player, screenShown, notices) => {
    render(<App />);
    act(() => a.setPlayer(player));
    expect(!!document.querySelector("[data-player-video]")).toBe(screenShown);
    expect(!!document.querySelector("[data-player-notices]")).toBe(notices);
  });

  it("plays the embedded address when there is one, in a new screen per session", () => {
    render(<App />);
    act(() =>
      a.setPlayer({
        mode: "integrated",
        url: "http://x/a.ts",
        embeddedUrl: "http://x/a.m3u8",
        sessionId: "1",
      }),
    );
    const video = document.querySelector("[data-player-video]") as HTMLVideoElement;
    expect(video.getAttribute("data-url")).toBe("http://x/a.m3u8");
    act(() => a.setPlayer({ sessionId: "2" }));
    expect(document.querySelector("[data-player-video]")).not.toBe(video);
  });

  it("opens the subscriptions dialog from the home view", () => {
    render(<App />);
    act(() => a.playStream(channel(1), "u"));
    fireEvent.click(screen.getByRole("button", { name: "Add a subscription" }));
    expect(screen.getByRole("heading", { name: "Subscriptions" })).toBeTruthy();
  });
});
