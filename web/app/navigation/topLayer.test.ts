// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { focused, installFakeLayout, page } from "./testing/fakeLayout";
import { installFocusKeeper, restoreFocus } from "./topLayer";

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

describe("restoreFocus", () => {
  it("takes the opener, else the element of the same item id, else the top layer's first", () => {
    const $ = page(`
      <div data-tv-region="content" tabindex="-1">
        <button id="first"></button>
        <button data-focus-id="p2" id="old"></button>
      </div>`);
    const old = $("old");
    restoreFocus(old);
    expect(focused()).toBe("old");
    old.remove();
    $("first").insertAdjacentHTML("afterend", `<button data-focus-id="p2" id="new"></button>`);
    restoreFocus(old, "p2");
    expect(focused()).toBe("new");
    restoreFocus(old, "gone");
    expect(focused()).toBe("first");
  });

  it("never focuses behind the top dialog", () => {
    const $ = page(`
      <div data-tv-region="content" tabindex="-1"><button id="behind"></button></div>
      <dialog open><button id="inside"></button></dialog>`);
    restoreFocus($("behind"));
    expect(focused()).toBe("inside");
  });
});
