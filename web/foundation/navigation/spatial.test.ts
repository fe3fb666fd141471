// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { focusables } from "./focusables";
import { setLayoutAdapter } from "./layout";
import { linearNeighbour, stepFocus } from "./linear";
import { moveSpatially, moveWithinRow } from "./spatial";
import { focused, installFakeLayout, page } from "./testing/fakeLayout";

let restore: () => void;
beforeEach(() => {
  restore = installFakeLayout();
});
afterEach(() => {
  restore();
  document.body.innerHTML = "";
});

describe("focusables", () => {
  it("keeps rendered, enabled elements outside hidden and inert parts, in document order", () => {
    const $ = page(`
      <div id="box">
        <button id="a"></button>
        <button id="off" disabled></button>
        <a id="link" href="#x"></a><a id="nolink"></a>
        <input id="hidden" type="hidden"><input id="text">
        <select id="sel"></select>
        <div id="t0" tabindex="0"></div><div id="t1" tabindex="-1"></div>
        <div hidden><button id="inHidden"></button></div>
        <div inert><button id="inInert"></button></div>
        <button id="gone" data-unrendered></button>
      </div>`);
    expect(focusables($("box")).map((e) => e.id)).toEqual(["a", "link", "text", "sel", "t0"]);
  });
});

describe("moveSpatially", () => {
  const layout = `
    <div id="box">
      <button id="a" data-rect="0,0,100,40"></button>
      <button id="b" data-rect="120,0,100,40"></button>
      <div id="seg">
        <button id="s1" aria-pressed="false" data-rect="120,60,100,40"></button>
        <button id="s2" aria-pressed="true" data-rect="240,60,100,40"></button>
      </div>
      <button id="tall" data-rect="500,70,100,300"></button>
    </div>`;

  it("with nothing focused, focuses the first candidate", () => {
    const $ = page(layout);
    expect(moveSpatially($("box"), "ArrowDown")).toBe(true);
    expect(focused()).toBe("a");
  });

  it("entering a segmented choice lands on its pressed option", () => {
    const $ = page(layout);
    $("b").focus();
    expect(moveSpatially($("box"), "ArrowDown")).toBe(true);
    expect(focused()).toBe("s2");
  });

  it("inside a segmented choice, moves by geometry and never back to the pressed option", () => {
    // A wrapped group of language toggles: Down from the pressed one reaches the row below.
    const $ = page(`
      <div id="box">
        <div id="grid">
          <button id="g1" aria-pressed="true" data-rect="0,0,100,40"></button>
          <button id="g2" aria-pressed="false" data-rect="120,0,100,40"></button>
          <button id="g3" aria-pressed="false" data-rect="0,60,100,40"></button>
        </div>
        <button id="done" data-rect="0,120,220,40"></button>
      </div>`);
    $("g1").focus();
    expect(moveSpatially($("box"), "ArrowDown")).toBe(true);
    expect(focused()).toBe("g3");
    expect(moveSpatially($("box"), "ArrowDown")).toBe(true);
    expect(focused()).toBe("done");
    expect(moveSpatially($("box"), "ArrowUp")).toBe(true);
    expect(focused()).toBe("g1");
  });

  it("falls back to the next element in order when it lies further down", () => {
    // Seen from s2, the tall button shares the row by geometry, but it is next in order and lower.
    const $ = page(layout);
    $("s2").focus();
    expect(moveSpatially($("box"), "ArrowDown")).toBe(true);
    expect(focused()).toBe("tall");
  });

  it("reports false and keeps focus when nothing lies that way", () => {
    const $ = page(layout);
    $("a").focus();
    expect(moveSpatially($("box"), "ArrowUp")).toBe(false);
    expect(focused()).toBe("a");
  });
});

describe("moveWithinRow", () => {
  it("moves to the neighbour of the row and reports false at its end", () => {
    const $ = page(`
      <div id="box">
        <button id="a" data-rect="0,0,100,40"></button>
        <button id="b" data-rect="120,0,100,40"></button>
        <button id="down" data-rect="240,80,100,40"></button>
      </div>`);
    $("a").focus();
    expect(moveWithinRow($("box"), "ArrowRight")).toBe(true);
    expect(focused()).toBe("b");
    expect(moveWithinRow($("box"), "ArrowRight")).toBe(false);
    expect(focused()).toBe("b");
  });

  it("answers false when focus is outside the container", () => {
    const $ = page(`<div id="box"><button id="a"></button></div><button id="out"></button>`);
    $("out").focus();
    expect(moveWithinRow($("box"), "ArrowRight")).toBe(false);
  });
});

describe("linear steps", () => {
  const list = `<nav id="menu">
    <button id="m1"></button><a id="help" href="#h"></a><button id="m2"></button><button id="m3"></button>
  </nav>`;

  it("stops on the end elements instead of wrapping, and skips links", () => {
    const $ = page(list);
    $("m1").focus();
    stepFocus($("menu"), -1);
    expect(focused()).toBe("m1");
    stepFocus($("menu"), 1);
    expect(focused()).toBe("m2");
    stepFocus($("menu"), 1);
    stepFocus($("menu"), 1);
    expect(focused()).toBe("m3");
  });

  it("the neighbour is none past either end, the first when nothing is focused", () => {
    const $ = page(list);
    expect(linearNeighbour($("menu"), 1)?.id).toBe("m1");
    $("m3").focus();
    expect(linearNeighbour($("menu"), 1)).toBeNull();
    expect(linearNeighbour($("menu"), -1)?.id).toBe("m2");
  });

  it("an empty region reports false", () => {
    const $ = page(`<nav id="menu"></nav>`);
    expect(stepFocus($("menu"), 1)).toBe(false);
  });

  it("passes over what is hidden, inert or not rendered, as the list of focusables would", () => {
    const $ = page(`<nav id="menu">
      <button id="a"></button><button id="gone" data-unrendered></button>
      <div hidden><button id="h"></button></div><div inert><button id="i"></button></div>
      <button id="b"></button><button id="off" disabled></button>
    </nav>`);
    $("a").focus();
    stepFocus($("menu"), 1);
    expect(focused()).toBe("b");
    stepFocus($("menu"), 1);
    expect(focused()).toBe("b");
    expect(linearNeighbour($("menu"), -1)?.id).toBe("a");
    // Focus on an element that is not one of them starts again from the first.
    $("i").focus();
    stepFocus($("menu"), 1);
    expect(focused()).toBe("a");
  });

  it("measures only the elements a step passes, not a whole long list", () => {
    const buttons = Array.from({ length: 300 }, (_, i) => `<button id="c${i}"></button>`);
    const $ = page(`<nav id="menu">${buttons.join("")}</nav>`);
    let measured = 0;
    const undo = setLayoutAdapter({
      rect: () => ({ left: 0, top: 0, width: 0, height: 0 }),
      rendered: () => (measured++, true),
    });
    $("c150").focus();
    stepFocus($("menu"), 1);
    undo();
    expect(focused()).toBe("c151");
    expect(measured).toBeLessThanOrEqual(2);
  });
});
