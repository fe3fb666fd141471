// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { focused, installFakeLayout, page } from "./testing/fakeLayout";
import { installFocusKeeper } from "./focusKeeper";
import { noteOpening, returnFocus } from "./openings";

let restore: () => void;
let uninstall: () => void;
beforeEach(() => {
  restore = installFakeLayout();
  uninstall = installFocusKeeper();
});
afterEach(() => {
  uninstall();
  restore();
  document.body.innerHTML = "";
});

// Mutation records arrive in a microtask.
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

describe("the focus keeper", () => {
  const dialog = `
    <dialog open>
      <button id="close" data-tv-not-first></button>
      <button id="install"></button>
      <button id="later"></button>
    </dialog>`;

  it("a disabled focused control hands focus to its neighbour and takes it back", async () => {
    const $ = page(dialog);
    $("install").focus();
    $("install").setAttribute("disabled", "");
    $("later").setAttribute("disabled", "");
    await settle();
    expect(focused()).toBe("close");
    $("install").removeAttribute("disabled");
    $("later").removeAttribute("disabled");
    await settle();
    expect(focused()).toBe("install");
  });

  it("does not take focus back once the viewer moved on", async () => {
    const $ = page(dialog);
    $("install").focus();
    $("install").setAttribute("disabled", "");
    await settle();
    expect(focused()).toBe("later");
    $("close").focus();
    $("install").removeAttribute("disabled");
    await settle();
    expect(focused()).toBe("close");
  });

  it("a focused control that leaves the document hands focus to the one now at its place", async () => {
    const $ = page(`
      <section data-tv-region="settings" tabindex="-1">
        <button id="a"></button><button id="edit"></button><button id="c"></button>
      </section>`);
    $("edit").focus();
    $("edit").remove();
    await settle();
    expect(focused()).toBe("c");
  });
});

describe("the focus keeper, when the focus leaves with its container", () => {
  it.each([
    ["an overlay", `<div id="box" data-overlay><button id="inner"></button></div>`, "opener"],
    [
      "a region",
      `<div id="box" data-tv-region="content" tabindex="-1"><button id="inner"></button></div>`,
      "fresh",
    ],
  ])("%s goes back the way it opened, or to the region now in its place", async (_n, box, to) => {
    const $ = page(`
      <nav data-tv-region="menu" tabindex="-1"><button id="opener"></button></nav>
      ${box}`);
    if ($("box").hasAttribute("data-overlay")) noteOpening($("box"), $("opener"));
    $("inner").focus();
    $("box").remove();
    document.body.insertAdjacentHTML(
      "beforeend",
      `<div data-tv-region="content" tabindex="-1"><button id="fresh"></button></div>`,
    );
    await settle();
    expect(focused()).toBe(to);
  });
});

describe("a dialog that opens once a control's work is done", () => {
  it("goes back to that control, not to the neighbour that held the focus while it was disabled", async () => {
    const $ = page(`
      <section data-tv-region="settings" tabindex="-1">
        <button id="check"></button><button id="help"></button>
      </section>
      <dialog id="offer"><button id="install"></button></dialog>`);
    $("check").focus();
    $("check").setAttribute("disabled", "");
    await settle();
    expect(focused()).toBe("help");
    const opening = noteOpening($("offer"));
    $("check").removeAttribute("disabled");
    expect(opening.opener).toBe($("check"));
  });
});

describe("returnFocus", () => {
  it("takes the opener while it shows the same item, else the element of that item id, else the top layer's first", () => {
    const $ = page(`
      <div data-tv-region="content" tabindex="-1">
        <button id="first"></button>
        <button data-focus-id="p2" id="old"></button>
      </div>`);
    const old = $("old");
    const opening = noteOpening(null, old);
    returnFocus(opening);
    expect(focused()).toBe("old");
    // A virtual list shows another item in the same element, and this one elsewhere.
    old.setAttribute("data-focus-id", "p9");
    $("first").insertAdjacentHTML("afterend", `<button data-focus-id="p2" id="new"></button>`);
    returnFocus(opening);
    expect(focused()).toBe("new");
    $("new").remove();
    returnFocus(opening);
    expect(focused()).toBe("first");
  });

  it("goes back through an overlay that closed with the opener inside it", () => {
    const $ = page(`
      <div data-tv-region="content" tabindex="-1">
        <button id="poster" data-focus-id="m7"></button>
      </div>
      <dialog id="film" open><button id="watch"></button></dialog>`);
    const film = noteOpening($("film"), $("poster"));
    const player = noteOpening(document.createElement("dialog"), $("watch"));
    // The film page closed while the player played over it.
    $("film").remove();
    returnFocus(player);
    expect(focused()).toBe("poster");
    expect(film.opener).toBe($("poster"));
  });

  it("never focuses behind the top dialog", () => {
    const $ = page(`
      <div data-tv-region="content" tabindex="-1"><button id="behind"></button></div>
      <dialog open><button id="inside"></button></dialog>`);
    returnFocus(noteOpening(null, $("behind")));
    expect(focused()).toBe("inside");
  });
});
