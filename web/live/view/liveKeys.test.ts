import { describe, expect, it, vi } from "vitest";
import { handleLiveKey, liveKeyRule, type LiveKeyContext } from "./liveKeys";

interface Situation {
  error?: boolean;
  paused?: boolean;
  menu?: boolean;
  list?: boolean;
  typing?: boolean;
  ignored?: boolean;
}

const EFFECTS = [
  "restart",
  "openGuide",
  "showInfo",
  "openTracks",
  "lastChannel",
  "togglePause",
  "toggleMenu",
  "zap",
  "digit",
  "commitNumber",
  "moveMenu",
  "runMenu",
  "closeMenu",
  "moveList",
  "pressList",
  "closeList",
  "pressVideo",
  "openList",
] as const;

/** A context that records each effect as "name" or "name(argument)". */
function context(s: Situation = {}) {
  const done: string[] = [];
  const c = {
    ignored: () => !!s.ignored,
    error: () => !!s.error,
    paused: () => !!s.paused,
    menuOpen: () => !!s.menu,
    listOpen: () => !!s.list,
    typing: () => !!s.typing,
  } as Partial<LiveKeyContext> as Record<string, unknown>;
  for (const name of EFFECTS)
    c[name] = (arg?: unknown) => done.push(arg === undefined ? name : `${name}(${arg})`);
  return { c: c as unknown as LiveKeyContext, done };
}

function press(key: string, s: Situation = {}, init: Partial<KeyboardEvent> = {}) {
  const { c, done } = context(s);
  const handled = handleLiveKey({ key, ...init }, c);
  return { handled, done: done.join(" ") };
}

describe("live keys", () => {
  it.each<[string, Situation, string, boolean]>([
    // menu bar open: its own moves win over zapping and the list
    ["ArrowRight", { menu: true }, "moveMenu(1)", true],
    ["ArrowLeft", { menu: true }, "moveMenu(-1)", true],
    ["Enter", { menu: true }, "runMenu", true],
    ["ArrowUp", { menu: true }, "closeMenu", true],
    ["ArrowDown", { menu: true, list: true }, "closeMenu", true],
    // channel list open
    ["ArrowDown", { list: true }, "moveList(1)", true],
    ["ArrowUp", { list: true }, "moveList(-1)", true],
    ["OK", { list: true }, "pressList", true],
    ["ArrowLeft", { list: true }, "closeList", true],
    ["ArrowRight", { list: true }, "closeList", true],
    // an error: Up and Down still zap, anything else is left to the error buttons
    ["ArrowUp", { error: true, menu: true }, "zap(1)", true],
    ["PageDown", { error: true }, "zap(-1)", true],
    ["ChannelUp", { error: true }, "zap(1)", true],
    ["Enter", { error: true }, "", false],
    ["ArrowRight", { error: true, menu: true }, "", false],
    ["MediaAudioTrack", { error: true }, "", true],
    ["MediaTrackNext", { error: true }, "", true],
    // nothing open
    ["ArrowUp", {}, "zap(1)", true],
    ["ChannelDown", {}, "zap(-1)", true],
    ["Enter", {}, "pressVideo", true],
    [" ", {}, "pressVideo", true],
    ["ArrowRight", {}, "openList", true],
    ["ArrowLeft", {}, "lastChannel", true],
    ["MediaTrackPrevious", {}, "zap(-1)", true],
    // digits and the number being typed
    ["7", { menu: true }, "digit(7)", true],
    ["Enter", { typing: true, menu: true }, "commitNumber", true],
    ["Enter", { typing: true, list: true }, "commitNumber", true],
    // the remote's own keys come before the situation
    ["F1", { menu: true }, "restart", true],
    ["Guide", { list: true }, "openGuide", true],
    ["Info", {}, "showInfo", true],
    ["ContextMenu", { list: true }, "closeList toggleMenu", true],
    ["F10", { menu: true }, "closeList toggleMenu", true],
    ["MediaLast", {}, "lastChannel", true],
    ["MediaAudioTrack", {}, "openTracks", true],
    ["TV", {}, "", true],
    // play and pause
    ["MediaPlayPause", {}, "togglePause", true],
    ["MediaPause", {}, "togglePause", true],
    ["MediaPlay", {}, "", true],
    ["MediaPlay", { paused: true }, "togglePause", true],
    ["MediaPause", { paused: true }, "", true],
    // keys the live view leaves alone
    ["a", {}, "", false],
    ["ArrowUp", { ignored: true }, "", false],
    ["Guide", { ignored: true }, "", false],
  ])("%s with %j: %s", (key, situation, effect, handled) => {
    expect(press(key, situation)).toEqual({ handled, done: effect });
  });

  it("the restart key is known by its code too", () => {
    expect(press("Unidentified", {}, { keyCode: 403 }).done).toBe("restart");
  });

  it("chords are left to the page", () => {
    for (const chord of [{ altKey: true }, { ctrlKey: true }, { metaKey: true }])
      expect(press("ArrowUp", {}, chord)).toEqual({ handled: false, done: "" });
  });

  it.each(["ArrowUp", "Enter", "ArrowRight", "F1", "MediaPlayPause", "ContextMenu"])(
    "an auto-repeat of %s is withheld and does nothing",
    (key) => {
      expect(press(key, {}, { repeat: true })).toEqual({ handled: true, done: "" });
    },
  );

  it("held arrows keep moving the menu selection and the list highlight", () => {
    expect(press("ArrowRight", { menu: true }, { repeat: true }).done).toBe("moveMenu(1)");
    expect(press("ArrowDown", { list: true }, { repeat: true }).done).toBe("moveList(1)");
    expect(press("5", {}, { repeat: true }).done).toBe("digit(5)");
  });

  it("the first matching rule decides, even when later ones would match", () => {
    const { c } = context({ menu: true, list: true });
    const spy = vi.spyOn(c, "moveList");
    expect(liveKeyRule({ key: "ArrowDown" }, c)?.name).toBe("menuClose");
    expect(spy).not.toHaveBeenCalled();
  });
});
