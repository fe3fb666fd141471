// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "../state/store";
import * as a from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { Viewer } from "../../household/types";
import { ViewerLanguagesPrompt } from "./ViewerLanguagesPrompt";
import { whoIsWatchingStore } from "../../household/whoIsWatchingStore";

const NOW = 1_700_000_000_000;
const anna: Viewer = { id: "n-anna", name: "Anna", color: 1, kids: false, at: 1 };

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  resetAppStore();
  whoIsWatchingStore.setState({ open: false, manage: false });
  a.setLocale("en");
  a.setQuickStartDone(true);
  a.saveViewer(anna);
  a.switchViewer("n-anna");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const dialog = () => document.querySelector("[data-viewer-languages]");
const pill = (which: string) =>
  document.querySelector(`[data-languages-pill="${which}"]`) as HTMLElement;
const option = (value: string) =>
  document.querySelector(`[data-language-option="${value}"]`) as HTMLElement;

describe("the viewer language question", () => {
  it("asks a new viewer once, and Continue stores both choices", () => {
    render(<ViewerLanguagesPrompt />);
    expect(screen.getByRole("heading", { name: "Hello Anna" })).toBeTruthy();
    fireEvent.click(pill("audio"));
    expect(screen.getByRole("heading", { name: "Audio language" })).toBeTruthy();
    expect(option("").getAttribute("aria-pressed")).toBe("true");
    expect(document.activeElement).toBe(option(""));
    expect(option("").textContent).toBe("App language (English)");
    fireEvent.click(option("de"));
    expect(document.activeElement).toBe(pill("audio"));
    expect(pill("audio").textContent).toContain("German");
    fireEvent.click(pill("subtitles"));
    fireEvent.click(option("auto"));
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(appStore.getState()).toMatchObject({
      audioLanguage: "de",
      subtitleLanguage: "auto",
      tracksAt: NOW,
    });
    expect(dialog()).toBeNull();
  });

  it("closing in another way keeps the languages and is not asked again", () => {
    render(<ViewerLanguagesPrompt />);
    fireEvent.click(pill("audio"));
    fireEvent.click(option("fr"));
    fireEvent.keyDown(dialog()!, { key: "Escape" });
    expect(appStore.getState()).toMatchObject({
      audioLanguage: null,
      subtitleLanguage: null,
      tracksAt: NOW,
    });
    expect(dialog()).toBeNull();
  });

  it("Back in a list goes back to the question", () => {
    render(<ViewerLanguagesPrompt />);
    fireEvent.click(pill("subtitles"));
    fireEvent.keyDown(option(""), { key: "Escape" });
    expect(dialog()).toBeTruthy();
    expect(appStore.getState().tracksAt).toBe(0);
  });

  it.each([
    ["the main viewer", () => a.switchViewer("main")],
    ["a kids viewer", () => a.saveViewer({ ...anna, kids: true })],
    ["while the guide is not done", () => a.setQuickStartDone(false)],
    ["over the who-is-watching screen", () => whoIsWatchingStore.setState({ open: true })],
  ])("is not asked of %s", (_name, arrange) => {
    act(arrange);
    render(<ViewerLanguagesPrompt />);
    expect(dialog()).toBeNull();
  });
});
