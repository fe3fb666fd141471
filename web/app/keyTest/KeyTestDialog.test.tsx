// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, screen } from "@testing-library/react";
import { appStore } from "../state/store";
import { KeyTestDialog } from "./KeyTestDialog";

const T0 = Date.UTC(2026, 5, 1, 12, 0, 0);

beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete globalThis.ZibKeys;
});

function press(key: string, init: KeyboardEventInit = {}, target: Element = document.body) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  act(() => void target.dispatchEvent(event));
  return event;
}

const pageRows = () =>
  Array.from(document.querySelectorAll("[data-key-test-page] li"), (li) => li.textContent);
const hostSection = () => document.querySelector("[data-key-test-host]")!;

function open() {
  const onClose = vi.fn();
  render(<KeyTestDialog onClose={onClose} />);
  return onClose;
}

describe("KeyTestDialog", () => {
  it("lists each key with its action and keeps it from the page", () => {
    const behind = vi.fn();
    document.addEventListener("keydown", behind);
    open();
    expect(screen.getByText("No key yet.")).toBeTruthy();
    const event = press("ArrowUp", { code: "ArrowUp", keyCode: 38 });
    press("ArrowUp", { repeat: true });
    press("F1", { code: "F1", keyCode: 112 });
    expect(event.defaultPrevented).toBe(true);
    expect(behind).not.toHaveBeenCalled();
    document.removeEventListener("keydown", behind);
    const rows = pageRows();
    expect(rows).toHaveLength(2);
    expect(rows[0]).toMatch(/ F1 · F1 · 112 → Reload$/);
    expect(rows[1]).toMatch(/ ArrowUp · ArrowUp · 38 → Move the cursor$/);
  });

  it.each([
    ["closes on two quick Escapes", 1400, 1],
    ["stays open when they are 2 s apart", 2000, 0],
  ])("%s", (_, gap, closes) => {
    const onClose = open();
    press("Escape");
    act(() => vi.advanceTimersByTime(gap));
    press("Escape");
    expect(onClose).toHaveBeenCalledTimes(closes);
    expect(pageRows()).toHaveLength(2);
  });

  it("closes on OK on its own close button without listing it", () => {
    const onClose = open();
    const button = document.querySelector("dialog button")!;
    press("Enter", {}, button);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(pageRows()).toHaveLength(0);
  });

  it("lists a host Back once and needs a second to close", () => {
    const onClose = open();
    const dialog = document.querySelector("dialog")!;
    const cancel = () =>
      act(() => void dialog.dispatchEvent(new Event("cancel", { cancelable: true })));
    press("Escape");
    act(() => vi.advanceTimersByTime(100));
    cancel(); // the echo of the key press
    expect(pageRows()).toHaveLength(1);
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(3000));
    cancel();
    expect(pageRows()[0]).toMatch(/ Back · Android · 4 → Back$/);
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(500));
    cancel();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("says host keys exist only on Android without a host log", () => {
    open();
    expect(hostSection().textContent).toContain("Only in the Android app.");
  });

  it("reads the host log when it opens and every 300 ms", () => {
    let log: unknown[] = [];
    globalThis.ZibKeys = { recent: () => JSON.stringify(log) };
    open();
    expect(hostSection().textContent).toContain("No key yet.");
    log = [
      { code: 4, name: "KEYCODE_BACK", at: T0 },
      { code: 23, name: "KEYCODE_DPAD_CENTER", at: T0 + 10 },
    ];
    act(() => vi.advanceTimersByTime(300));
    const lines = Array.from(hostSection().querySelectorAll("li"), (li) => li.textContent);
    expect(lines).toHaveLength(2);
    expect(lines[0]).toMatch(/ KEYCODE_DPAD_CENTER \(23\)$/);
  });

  it("stops listening once closed", () => {
    const { unmount } = render(<KeyTestDialog onClose={() => {}} />);
    unmount();
    const event = press("a");
    expect(event.defaultPrevented).toBe(false);
  });
});
