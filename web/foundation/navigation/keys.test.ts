import { describe, expect, it } from "vitest";
import { isBackKey, remoteKeyAction, type KeyLike } from "./keys";
import { RESTART_THROTTLE_MS, markRestarted, restartAllowed, wasRestarted } from "./restart";

describe("key vocabulary", () => {
  it.each<[KeyLike, boolean]>([
    [{ key: "Escape" }, true],
    [{ key: "BrowserBack" }, true],
    [{ key: "GoBack" }, true],
    [{ key: "Back" }, true],
    [{ key: "Backspace" }, true],
    [{ key: "Unidentified", keyCode: 10009 }, true],
    [{ keyCode: 461 }, true],
    [{ key: "", keyCode: 166 }, true],
    [{ key: "Enter", keyCode: 13 }, false],
    [{}, false],
  ])("isBackKey(%o) = %s", (event, expected) => {
    expect(isBackKey(event)).toBe(expected);
  });

  it.each<[KeyLike, string | null]>([
    [{ key: "ColorF0Red" }, "restart"],
    [{ key: "F1" }, "restart"],
    [{ key: "Unidentified", keyCode: 403 }, "restart"],
    [{ key: "Guide" }, "guide"],
    [{ key: "Info" }, "info"],
    [{ key: "ContextMenu" }, "menu"],
    [{ key: "F10" }, "menu"],
    [{ key: "MediaAudioTrack" }, "tracks"],
    [{ key: "ClosedCaptionToggle" }, "tracks"],
    [{ key: "MediaLast" }, "lastChannel"],
    [{ key: "TV" }, "live"],
    [{ key: "ColorF1Green" }, null],
    [{ key: "toString" }, null],
    [{ key: "ArrowUp" }, null],
  ])("remoteKeyAction(%o) = %s", (event, expected) => {
    expect(remoteKeyAction(event)).toBe(expected);
  });
});

describe("restart throttle", () => {
  // The throttle is page-wide: every case starts well after the previous one.
  let clock = 10_000_000;
  it.each([
    [2000, [true, false]],
    [2600, [true, true]],
    [RESTART_THROTTLE_MS, [true, true]],
  ])("two presses %i ms apart restart %o", (gap, expected) => {
    const start = (clock += 10_000);
    expect([restartAllowed(start), restartAllowed(start + gap)]).toEqual(expected);
  });

  it("a refused press does not push the window on", () => {
    const start = (clock += 10_000);
    expect(restartAllowed(start)).toBe(true);
    expect(restartAllowed(start + 2000)).toBe(false);
    expect(restartAllowed(start + 2600)).toBe(true);
  });

  it("remembers the session a restart created", () => {
    expect(wasRestarted("s1")).toBe(false);
    markRestarted("s1");
    expect(wasRestarted("s1")).toBe(true);
    expect(wasRestarted("s2")).toBe(false);
  });
});
