// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { focused, installFakeLayout, page } from "../foundation/navigation/testing/fakeLayout";
import { avatarPickerKeys } from "./AvatarPicker";
import { avatarCatalogue } from "./avatars";
import { avatarTexts } from "./avatarTexts";

let uninstall: () => void;
beforeEach(() => {
  uninstall = installFakeLayout();
});
afterEach(() => uninstall());

// A long first row scrolled sideways and a short second row under its start.
const ROWS = `
  <div>
    <section data-avatar-row="a">
      ${Array.from({ length: 8 }, (_, i) => `<button id="a${i}" data-avatar-choice="a${i}" data-rect="${i * 100},0,90,90"></button>`).join("")}
    </section>
    <section data-avatar-row="b">
      ${Array.from({ length: 3 }, (_, i) => `<button id="b${i}" data-avatar-choice="b${i}" data-rect="${i * 300},120,90,90"></button>`).join("")}
    </section>
    <section data-avatar-row="c">
      <button id="c0" data-avatar-choice="letter" data-rect="0,240,90,90"></button>
    </section>
  </div>`;

function press(from: string, key: string, extra: KeyboardEventInit = {}) {
  const el = page(ROWS);
  el(from).focus();
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...extra });
  el(from).addEventListener("keydown", avatarPickerKeys);
  el(from).dispatchEvent(event);
  return event.defaultPrevented;
}

describe("avatarPickerKeys", () => {
  it.each([
    // [from, key, focus after, handled]
    ["a3", "ArrowRight", "a4", true],
    ["a3", "ArrowLeft", "a2", true],
    ["a0", "ArrowLeft", "a0", false],
    ["a7", "ArrowRight", "a7", true],
    ["a7", "ArrowDown", "b2", true],
    ["a4", "ArrowDown", "b1", true],
    ["b1", "ArrowUp", "a3", true],
    ["b2", "ArrowDown", "c0", true],
    ["a5", "ArrowUp", "a5", false],
    ["c0", "ArrowDown", "c0", false],
    ["a3", "Enter", "a3", false],
  ])("%s %s -> %s", (from, key, to, handled) => {
    expect(press(from, key)).toBe(handled);
    expect(focused()).toBe(to);
  });

  it.each(["altKey", "ctrlKey", "metaKey", "shiftKey"])("ignores arrows with %s", (modifier) => {
    expect(press("a3", "ArrowRight", { [modifier]: true })).toBe(false);
    expect(focused()).toBe("a3");
  });
});

describe("avatar texts", () => {
  it.each(["fr", "de", "en", "it", "xx"])("%s names every picture", (locale) => {
    const names = avatarTexts(locale).names as Record<string, string>;
    const all = Object.values(avatarCatalogue).flat();
    expect(Object.keys(names).sort()).toEqual([...all].sort());
    expect(all.every((name) => names[name].length > 0)).toBe(true);
  });
});
