// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { appStore } from "../state/store";
import { setLocale } from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { BehaviorSettings } from "./BehaviorSettings";

beforeEach(() => {
  resetAppStore();
  setLocale("en");
});
afterEach(cleanup);

const part = (name: string) => document.querySelector(`[data-setting="${name}"]`) as HTMLElement;
const pressedIn = (name: string) =>
  Array.from(part(name).querySelectorAll('[aria-pressed="true"]'), (b) => b.textContent);
const click = (name: string, value: string) =>
  fireEvent.click(part(name).querySelector(`[data-choice="${value}"]`)!);

describe("BehaviorSettings", () => {
  it("shows the stored values pressed and labels the choices", () => {
    render(<BehaviorSettings />);
    expect(pressedIn("stillWatching")).toEqual(["3 h"]);
    expect(part("stillWatching").textContent).toContain("Off");
    expect(part("stillWatching").textContent).toContain("Not in the external player (mpv).");
    expect(pressedIn("startScreen")).toEqual(["Usual screen"]);
    expect(pressedIn("groupQualities")).toEqual(["Yes"]);
    // Outside the Android host the boot-start part never shows.
    expect(part("bootStart")).toBeNull();
  });

  it.each([
    ["stillWatching", "0", { stillWatchingHours: 0 }, "Off"],
    ["stillWatching", "4", { stillWatchingHours: 4 }, "4 h"],
    ["startScreen", "lastChannel", { startScreen: "lastChannel" }, "Last channel"],
    ["groupQualities", "false", { groupQualities: false }, "No"],
  ])("a click on %s %s sets it at once", (name, value, expected, label) => {
    render(<BehaviorSettings />);
    click(name, value);
    expect(appStore.getState()).toMatchObject(expected);
    expect(pressedIn(name)).toEqual([label]);
  });

  it("labels the buttons in the interface language", () => {
    setLocale("de");
    render(<BehaviorSettings />);
    expect(pressedIn("stillWatching")).toEqual(["3 Std."]);
    expect(pressedIn("startScreen")).toEqual(["Übliche Ansicht"]);
  });
});
