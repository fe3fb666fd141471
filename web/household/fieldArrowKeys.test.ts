// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { focused, installFakeLayout, page } from "../foundation/navigation/testing/fakeLayout";
import { handleFieldArrowKeys } from "./fieldArrowKeys";

let uninstall: () => void;
beforeEach(() => {
  uninstall = installFakeLayout();
});
afterEach(() => uninstall());

function press(target: HTMLElement, key: string) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  let stopped = false;
  event.stopPropagation = () => {
    stopped = true;
  };
  Object.defineProperty(event, "target", { value: target });
  handleFieldArrowKeys(event);
  return { prevented: event.defaultPrevented, stopped };
}

const FORM = `
  <div data-tv-region="settings">
    <button id="above" data-rect="0,0,100,40">above</button>
    <input id="field" data-rect="0,60,300,40" />
    <button id="below" data-rect="0,120,100,40">below</button>
  </div>
  <button id="outside" data-rect="0,180,100,40">outside</button>`;

describe("handleFieldArrowKeys", () => {
  it.each([
    ["ArrowDown", "below"],
    ["ArrowUp", "above"],
  ])("%s leaves the field for %s", (key, expected) => {
    const el = page(FORM);
    el("field").focus();
    expect(press(el("field"), key)).toEqual({ prevented: true, stopped: true });
    expect(focused()).toBe(expected);
  });

  it.each(["ArrowLeft", "ArrowRight", "Enter", "a"])("leaves %s to the field", (key) => {
    const el = page(FORM);
    el("field").focus();
    expect(press(el("field"), key)).toEqual({ prevented: false, stopped: false });
    expect(focused()).toBe("field");
  });

  it("ignores keys that are not in a text field", () => {
    const el = page(FORM);
    el("above").focus();
    expect(press(el("above"), "ArrowDown")).toEqual({ prevented: false, stopped: false });
  });

  it("stays inside the field's dialog", () => {
    const el = page(`
      <button id="page" data-rect="0,200,100,40">page</button>
      <dialog open><input id="field" data-rect="0,60,300,40" />
      <button id="ok" data-rect="0,120,100,40">ok</button></dialog>`);
    el("field").focus();
    press(el("field"), "ArrowDown");
    expect(focused()).toBe("ok");
  });
});
