import { describe, expect, it } from "vitest";
import { keyTestAction, keyTestActionText } from "./keyTestAction";
import { keyTestTexts } from "./keyTestTexts";

describe("keyTestAction", () => {
  it.each([
    [{ key: "Escape" }, "back"],
    [{ key: "Backspace" }, "back"],
    [{ key: "", keyCode: 10009 }, "back"],
    [{ key: "Enter" }, "ok"],
    [{ key: "Select" }, "ok"],
    [{ key: "ArrowLeft" }, "move"],
    [{ key: "PageDown" }, "channel"],
    [{ key: "MediaPause" }, "playPause"],
    [{ key: "MediaRewind" }, "seek"],
    [{ key: "MediaStop" }, "stop"],
    [{ key: "MediaTrackPrevious" }, "next"],
    [{ key: "7" }, "number"],
    [{ key: "77" }, null],
    [{ key: "a" }, null],
    [{ key: "toString" }, null],
    [{}, null],
  ])("%o → %s", (event, action) => {
    expect(keyTestAction(event)).toBe(action);
  });
});

describe("keyTestActionText", () => {
  const en = keyTestTexts("en");
  it.each([
    [{ key: "ColorF0Red" }, "Reload"],
    [{ key: "F1" }, "Reload"],
    [{ key: "Unidentified", keyCode: 403 }, "Reload"],
    [{ key: "ContextMenu" }, "Menu"],
    [{ key: "TV" }, "Live TV"],
    [{ key: "3" }, "Channel number"],
    [{ key: "Escape" }, "Back"],
    [{ key: "q" }, "nothing"],
  ])("%o reads %s", (event, text) => {
    expect(keyTestActionText(event, en)).toBe(text);
  });

  it("falls back to French for an unknown locale", () => {
    expect(keyTestActionText({ key: "q" }, keyTestTexts("es"))).toBe("rien");
  });
});
