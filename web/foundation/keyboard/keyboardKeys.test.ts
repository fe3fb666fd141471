import { describe, expect, it } from "vitest";
import { KEYBOARD_KEYS, rowShift, scaledKeys } from "./keyboardKeys";

describe("keyboard row", () => {
  it("holds the letters, then the digits", () => {
    expect(KEYBOARD_KEYS.join("")).toBe("abcdefghijklmnopqrstuvwxyz0123456789");
  });

  // A row 1000 px wide in a view of 400 px: the focus point sits at 160 px.
  it.each([
    ["the first key does not shift the row", 0, 40, { shift: 0, before: false, after: true }],
    [
      "a key in the middle comes to the focus point",
      500,
      40,
      { shift: 360, before: true, after: true },
    ],
    ["the last key shifts the row to its end", 960, 40, { shift: 600, before: true, after: false }],
    ["shifts are whole pixels", 300.3, 40, { shift: 160, before: true, after: true }],
  ])("%s", (_, left, width, expected) => {
    expect(rowShift(left, width, 1000, 400)).toEqual(expected);
  });

  it("a row that fits its view never shifts", () => {
    expect(rowShift(300, 40, 350, 400)).toEqual({ shift: 0, before: false, after: false });
  });

  it.each([
    [0, [0, 1, 2, 3]],
    [37, [34, 35, 36, 37, 38]],
    [38, [35, 36, 37, 38]],
  ])("focus on key %i marks keys %o", (i, indexes) => {
    const marks = scaledKeys(i);
    expect(marks.map((m) => m.index)).toEqual(indexes);
    expect(marks.map((m) => m.distance)).toEqual(indexes.map((k) => Math.abs(k - i)));
  });
});
