import { describe, expect, it } from "vitest";
import type { Rect } from "./layout";
import { pickSpatial, pickWithinRow, type ArrowKey } from "./spatialPick";

const r = (left: number, top: number, width = 100, height = 40): Rect => ({
  left,
  top,
  width,
  height,
});

// Two rows of buttons and a third row further down:
//   A [0..100]   B [120..220]   C [240..340]          top 0
//   D [0..100]   E [120..340]                          top 60
//                                 F [240..340]         top 200
const grid: Record<string, Rect> = {
  A: r(0, 0),
  B: r(120, 0),
  C: r(240, 0),
  D: r(0, 60),
  E: r(120, 60, 220),
  F: r(240, 200),
};

function pick(from: string, key: ArrowKey, layout: Record<string, Rect> = grid): string | null {
  const names = Object.keys(layout).filter((n) => n !== from);
  const i = pickSpatial(
    layout[from],
    names.map((n) => layout[n]),
    key,
  );
  return i < 0 ? null : names[i];
}

describe("spatial pick", () => {
  it.each([
    ["B", "ArrowDown", "E", "the element whose left edge lines up beats the nearer centre"],
    ["E", "ArrowDown", "F", "the next row when the nearest is exhausted"],
    ["D", "ArrowUp", "A", "straight up"],
    ["E", "ArrowUp", "B", "up from a wide element lands on its left edge"],
    ["A", "ArrowRight", "B", "right stays in the row"],
    ["C", "ArrowRight", null, "nothing to the right"],
    ["A", "ArrowUp", null, "nothing above the first row"],
    ["F", "ArrowLeft", "E", "left picks the smallest vertical offset first"],
  ] as const)("%s %s -> %s (%s)", (from, key, expected, _why) => {
    expect(pick(from, key)).toBe(expected);
  });

  it("never moves vertically into an element of the same row", () => {
    // G sits 5 px lower than A but overlaps it by far more than half its height.
    const layout = { A: r(0, 0), G: r(120, 5), H: r(0, 80) };
    expect(pick("A", "ArrowDown", layout)).toBe("H");
  });

  it("ignores candidates within 2 px along the move", () => {
    const layout = { A: r(0, 0), J: r(2, 60), K: r(200, 0) };
    expect(pick("A", "ArrowRight", layout)).toBe("K");
  });

  it("keeps to the nearest row even when a further row lines up better", () => {
    const layout = { C: r(240, 0), Near: r(0, 60), Further: r(240, 130) };
    expect(pick("C", "ArrowDown", layout)).toBe("Near");
  });

  it("the nearest row allows for each candidate's own height", () => {
    // A tall button whose centre lies lower still belongs to the nearest row.
    const layout = { A: r(0, 0), Short: r(300, 60), Tall: r(0, 60, 100, 120) };
    expect(pick("A", "ArrowDown", layout)).toBe("Tall");
  });
});

describe("pick within a row", () => {
  const row = { A: r(0, 0), B: r(120, 0), C: r(240, 0), Below: r(120, 60), Offset: r(360, 15) };
  const within = (from: string, key: "ArrowLeft" | "ArrowRight") => {
    const names = Object.keys(row).filter((n) => n !== from);
    const i = pickWithinRow(
      row[from as keyof typeof row],
      names.map((n) => row[n as keyof typeof row]),
      key,
    );
    return i < 0 ? null : names[i];
  };

  it.each([
    ["A", "ArrowRight", "B"],
    ["B", "ArrowLeft", "A"],
    ["C", "ArrowRight", "Offset"],
    ["A", "ArrowLeft", null],
    ["Below", "ArrowRight", null],
  ] as const)("%s %s -> %s", (from, key, expected) => {
    expect(within(from, key)).toBe(expected);
  });
});
