// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { ScreenKeyboard } from "./ScreenKeyboard";

const text = {
  keyboard: "On-screen keyboard",
  space: "Space",
  backspace: "Delete the last letter",
  boxKeyboard: "Box keyboard",
  computerKeyboard: "Type on keyboard",
};

let typed: string;
const handlers = {
  onChar: vi.fn((c: string) => void (typed += c)),
  onBackspace: vi.fn(() => void (typed = typed.slice(0, -1))),
  onSystem: vi.fn(),
};

beforeEach(() => {
  typed = "";
  Object.values(handlers).forEach((h) => h.mockClear());
});
afterEach(() => {
  cleanup();
  document.body.innerHTML = "";
});

function mount(system = "computer") {
  const view = render(
    <div>
      <nav data-tv-region="menu" tabIndex={-1}>
        <button id="menu" data-tv-selected="true" />
      </nav>
      <section data-tv-region="content" tabIndex={-1}>
        <ScreenKeyboard text={text} system={system} {...handlers} />
      </section>
      <button id="outside" />
    </div>,
  );
  return view;
}

const key = (value: number | "system") =>
  document.querySelector<HTMLElement>(`[data-search-key="${value}"]`)!;
const focusKey = (value: number | "system") => act(() => key(value).focus());
const marks = () =>
  Array.from(document.querySelectorAll("[data-d]"), (e) => [
    e.getAttribute("data-search-key"),
    e.getAttribute("data-d"),
  ]);
const press = (k: string, init: KeyboardEventInit = {}) => {
  const target = document.activeElement!;
  let event!: KeyboardEvent;
  target.addEventListener("keydown", (e) => void (event = e as KeyboardEvent), { once: true });
  act(() => void fireEvent.keyDown(target, { key: k, ...init }));
  return event;
};

describe("ScreenKeyboard", () => {
  it("lays out 36 characters, space, delete and the system key with their labels", () => {
    const { getByRole } = mount("box");
    const group = getByRole("group", { name: "On-screen keyboard" });
    expect(group.querySelectorAll("[data-search-key]")).toHaveLength(39);
    expect(key(36).getAttribute("aria-label")).toBe("Space");
    expect(key(37).getAttribute("aria-label")).toBe("Delete the last letter");
    expect(key("system").getAttribute("aria-label")).toBe("Box keyboard");
    expect(document.querySelector(".sk-view")?.hasAttribute("data-after")).toBe(true);
    expect(document.querySelector(".sk-view")?.hasAttribute("data-before")).toBe(false);
  });

  it.each([
    [
      0,
      [
        ["0", "0"],
        ["1", "1"],
        ["2", "2"],
        ["3", "3"],
      ],
    ],
    [
      37,
      [
        ["34", "3"],
        ["35", "2"],
        ["36", "1"],
        ["37", "0"],
        ["system", "1"],
      ],
    ],
  ] as const)("focus on key %i marks its neighbours with their distance", (i, expected) => {
    mount();
    focusKey(i);
    expect(marks()).toEqual(expected);
  });

  it("moving along the row moves the marks, and leaving the keyboard clears them", () => {
    mount();
    focusKey(5);
    press("ArrowRight");
    expect(document.activeElement).toBe(key(6));
    expect(marks().find(([, d]) => d === "0")?.[0]).toBe("6");
    act(() => document.getElementById("outside")!.focus());
    expect(marks()).toEqual([]);
  });

  it("Right on the delete key reaches the system key; Right there does nothing but is cancelled", () => {
    mount();
    focusKey(37);
    press("ArrowRight");
    expect(document.activeElement).toBe(key("system"));
    expect(press("ArrowRight").defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(key("system"));
  });

  it("Left on the letter a climbs to the parent of the content, not while held", () => {
    mount();
    focusKey(0);
    press("ArrowLeft", { repeat: true });
    expect(document.activeElement).toBe(key(0));
    press("ArrowLeft");
    expect(document.activeElement?.id).toBe("menu");
  });

  it("a physical keyboard types in lower case and Backspace deletes instead of going back", () => {
    mount();
    focusKey(3);
    press("Q", { shiftKey: true });
    press("7");
    press(" ");
    expect(typed).toBe("q7 ");
    expect(press("Backspace").defaultPrevented).toBe(true);
    expect(typed).toBe("q7");
    expect(document.activeElement).toBe(key(3));
  });

  it.each([{ ctrlKey: true }, { altKey: true }, { metaKey: true }])(
    "chords do not type: %o",
    (chord) => {
      mount();
      focusKey(3);
      press("c", chord);
      expect(typed).toBe("");
    },
  );

  it("pressing keys types, moves the last-pressed mark, and the system key hands over", () => {
    mount();
    act(() => key(7).click());
    act(() => key(36).click());
    act(() => key(26).click());
    act(() => key(37).click());
    expect(typed).toBe("h ");
    expect(document.querySelectorAll("[data-search-last]")).toHaveLength(1);
    expect(key(37).hasAttribute("data-search-last")).toBe(true);
    act(() => key("system").click());
    expect(handlers.onSystem).toHaveBeenCalledTimes(1);
    expect(key(37).hasAttribute("data-search-last")).toBe(true);
  });
});
