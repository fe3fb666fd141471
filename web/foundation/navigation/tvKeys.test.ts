// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearFocusMemory, getFocusMemory, screenMemoryKey } from "./focusMemory";
import { focused, installFakeLayout, page } from "./testing/fakeLayout";
import { noteOpening, returnFocus } from "./openings";
import { handleTvKeyDown, rememberSettingsFocus, suppressHeldOk } from "./tvKeys";
import { appStore } from "../state/store";
import { resetAppStore } from "../state/testing/resetStore";

const toggleFullscreen = vi.fn();
const onKeyDown = (event: KeyboardEvent) => handleTvKeyDown(event, toggleFullscreen);
let restore: () => void;

beforeEach(() => {
  resetAppStore();
  clearFocusMemory();
  toggleFullscreen.mockClear();
  restore = installFakeLayout();
  document.addEventListener("keydown", suppressHeldOk, true);
  document.addEventListener("keydown", onKeyDown);
  document.addEventListener("focusin", rememberSettingsFocus);
});
afterEach(() => {
  restore();
  document.removeEventListener("keydown", suppressHeldOk, true);
  document.removeEventListener("keydown", onKeyDown);
  document.removeEventListener("focusin", rememberSettingsFocus);
  document.body.innerHTML = "";
});

function press(key: string, init: KeyboardEventInit & { keyCode?: number } = {}) {
  const target = document.activeElement ?? document.body;
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  if (init.keyCode !== undefined) Object.defineProperty(event, "keyCode", { value: init.keyCode });
  target.dispatchEvent(event);
  return event;
}

const screen = `
  <nav data-tv-region="menu" tabindex="-1">
    <button id="home" data-rect="0,0,100,40"></button>
    <button id="films" data-rect="0,50,100,40" data-tv-selected="true"></button>
    <button id="settings" data-rect="0,100,100,40"></button>
  </nav>
  <ul data-tv-region="categories" tabindex="-1">
    <button id="general" data-rect="120,0,100,40" data-tv-selected="true"></button>
    <button id="display" data-rect="120,50,100,40"></button>
  </ul>
  <section data-tv-region="settings" tabindex="-1">
    <button id="s1" data-rect="240,0,100,40"></button>
    <button id="s2" data-rect="360,0,100,40"></button>
    <input id="field" value="abc" data-rect="240,50,220,40">
    <button id="s3" data-rect="240,100,100,40"></button>
  </section>
  <button id="outside" data-rect="600,0,100,40"></button>`;

describe("Back", () => {
  it.each([
    ["Escape", {}, "s1", "general"],
    ["Escape", {}, "general", "films"],
    ["Escape", {}, "films", "films"],
    ["Escape", {}, "field", "general"],
    ["Backspace", {}, "s1", "general"],
    ["GoBack", {}, "s2", "general"],
    ["", { keyCode: 10009 }, "s1", "general"],
    ["", { keyCode: 461 }, "display", "films"],
    ["Unidentified", { keyCode: 166 }, "s1", "general"],
  ])("%s %o from %s lands on %s", (key, init, from, expected) => {
    const $ = page(screen);
    $(from).focus();
    const event = press(key, init);
    expect(event.defaultPrevented).toBe(true);
    expect(focused()).toBe(expected);
  });

  it("Backspace inside a text field is left to the field", () => {
    const $ = page(screen);
    $("field").focus();
    expect(press("Backspace").defaultPrevented).toBe(false);
    expect(focused()).toBe("field");
  });

  it("a held Back does not climb", () => {
    const $ = page(screen);
    $("s1").focus();
    expect(press("Escape", { repeat: true }).defaultPrevented).toBe(true);
    expect(focused()).toBe("s1");
  });

  it("is left alone while a dialog is open", () => {
    const $ = page(screen + `<dialog open><button id="d"></button></dialog>`);
    $("s1").focus();
    expect(press("Escape").defaultPrevented).toBe(false);
    expect(focused()).toBe("s1");
  });

  it.each(["ArrowDown", "ArrowLeft", "Enter", "OK"])(
    "%s with focus outside an open dialog brings focus into the dialog",
    (key) => {
      page(
        screen +
          `<dialog open><button id="x" data-tv-not-first data-rect="0,0,40,40"></button>` +
          `<button id="d" data-rect="0,60,40,40"></button></dialog>`,
      );
      (document.activeElement as HTMLElement | null)?.blur();
      expect(press(key).defaultPrevented).toBe(true);
      expect(focused()).toBe("d");
    },
  );
});

describe("a key with nothing focused", () => {
  it.each(["ArrowDown", "OK", "Enter"])(
    "%s goes to what opened the overlay that just closed, not to the menu",
    (key) => {
      const $ = page(screen + `<div id="panel" data-overlay><button id="p"></button></div>`);
      const opening = noteOpening($("panel"), $("s2"));
      $("panel").remove();
      returnFocus(opening);
      (document.activeElement as HTMLElement | null)?.blur();
      expect(press(key).defaultPrevented).toBe(true);
      expect(focused()).toBe("s2");
    },
  );

  it("arrows move among a toast's buttons outside the regions, OK presses one", () => {
    const $ = page(
      screen +
        `<div data-overlay><button id="play" data-rect="700,500,100,40"></button>` +
        `<button id="close" data-rect="820,500,100,40"></button></div>`,
    );
    const clicks = vi.fn();
    $("close").addEventListener("click", clicks);
    $("play").focus();
    press("ArrowRight");
    expect(focused()).toBe("close");
    press("OK");
    expect(clicks).toHaveBeenCalledTimes(1);
    press("ArrowLeft");
    expect(focused()).toBe("play");
  });
});

describe("form controls outside dialogs", () => {
  it("OK and Enter toggle a checkbox without submitting; arrows move on from it and from a field", () => {
    const $ = page(`
      <section data-tv-region="settings" tabindex="-1">
        <form id="form">
          <input id="code" data-rect="0,0,200,40">
          <input id="box" type="checkbox" data-rect="0,60,20,20">
          <button id="send" type="submit" data-rect="0,100,100,40"></button>
        </form>
      </section>`);
    const submitted = vi.fn((event: Event) => event.preventDefault());
    $("form").addEventListener("submit", submitted);
    const box = $("box") as HTMLInputElement;
    box.focus();
    expect(press("Enter").defaultPrevented).toBe(true);
    press("OK");
    press("OK", { repeat: true });
    expect(box.checked).toBe(false);
    press("Enter");
    expect(box.checked).toBe(true);
    expect(submitted).not.toHaveBeenCalled();
    press("ArrowDown");
    expect(focused()).toBe("send");
    press("ArrowUp");
    press("ArrowUp");
    expect(focused()).toBe("code");
    press("ArrowDown");
    expect(focused()).toBe("box");
  });
});

describe("arrows", () => {
  it("menu lists stop at their ends and a held key runs on", () => {
    const $ = page(screen);
    $("home").focus();
    press("ArrowUp");
    expect(focused()).toBe("home");
    press("ArrowDown", { repeat: true });
    press("ArrowDown", { repeat: true });
    expect(focused()).toBe("settings");
    press("ArrowDown");
    expect(focused()).toBe("settings");
  });

  it("Right and OK in a list click the focused button once, not while held", () => {
    const $ = page(screen);
    const clicks = vi.fn();
    $("films").addEventListener("click", clicks);
    $("films").focus();
    press("ArrowRight");
    press("ArrowRight", { repeat: true });
    press("OK");
    press("OK", { repeat: true });
    expect(clicks).toHaveBeenCalledTimes(2);
  });

  it("Left in a list climbs, a held Left does not", () => {
    const $ = page(screen);
    $("general").focus();
    press("ArrowLeft", { repeat: true });
    expect(focused()).toBe("general");
    press("ArrowLeft");
    expect(focused()).toBe("films");
  });

  it("in the settings pane moves by geometry, and Left at the row start climbs", () => {
    const $ = page(screen);
    $("s1").focus();
    press("ArrowRight");
    expect(focused()).toBe("s2");
    press("ArrowDown");
    expect(focused()).toBe("field");
    press("ArrowRight");
    expect(focused()).toBe("field"); // the field keeps Left and Right
    press("ArrowDown");
    expect(focused()).toBe("s3");
    $("s1").focus();
    press("ArrowLeft", { repeat: true });
    expect(focused()).toBe("s1");
    press("ArrowLeft");
    expect(focused()).toBe("general");
  });

  it.each([
    ["home", "content-first"],
    ["movies", "films"],
  ] as const)(
    "from the page body on the %s view, the first arrow lands on %s",
    (view, expected) => {
      page(
        screen.replace('<section data-tv-region="settings"', '<section data-tv-region="x"') +
          `<div data-tv-region="content" tabindex="-1"><button id="content-first"></button></div>`,
      );
      appStore.setState({ view });
      const event = press("ArrowDown");
      expect(event.defaultPrevented).toBe(true);
      expect(focused()).toBe(expected);
    },
  );

  it("on the home view without a content region, falls back to the menu", () => {
    page(screen);
    press("Enter");
    expect(focused()).toBe("films");
  });
});

describe("held OK and other keys", () => {
  it.each([
    ["Enter", "s1", true],
    [" ", "s1", true],
    ["Enter", "field", false],
  ])("a held %j on %s loses its default: %s", (key, target, expected) => {
    const $ = page(screen);
    $(target).focus();
    // Capture only: the global handler leaves Enter itself to the browser.
    expect(press(key, { repeat: true }).defaultPrevented).toBe(expected);
  });

  it("F11 toggles full screen once, not while held", () => {
    page(screen);
    press("F11");
    press("F11", { repeat: true });
    expect(toggleFullscreen).toHaveBeenCalledTimes(1);
  });

  it.each([{ altKey: true }, { ctrlKey: true }, { metaKey: true }, { shiftKey: true }])(
    "chords are never acted on: %o",
    (chord) => {
      const $ = page(screen);
      $("s1").focus();
      expect(press("Escape", chord).defaultPrevented).toBe(false);
      expect(focused()).toBe("s1");
    },
  );

  it("an event already cancelled is not acted on", () => {
    const $ = page(screen);
    $("s1").focus();
    $("s1").addEventListener("keydown", (e) => e.preventDefault());
    press("Escape");
    expect(focused()).toBe("s1");
  });
});

describe("settings focus memory", () => {
  it("remembers the position of the element focused in the settings pane", () => {
    const $ = page(screen);
    $("s3").focus();
    expect(getFocusMemory(screenMemoryKey("settings-focus")).index).toBe(3);
    $("general").focus();
    expect(getFocusMemory(screenMemoryKey("settings-focus")).index).toBe(3);
  });
});
