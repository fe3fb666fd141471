import { describe, expect, it } from "vitest";
import { enterGridFromHeader, gridSizes, moveGridRow, virtualWindow } from "./gridMath";

describe("moveGridRow", () => {
  // 23 items in 5 columns: 5 rows, the last holding 20, 21, 22.
  it.each([
    ["down keeps the column", 7, 1, false, false, { index: 12 }],
    ["down into a short last row clamps to the last item", 19, 1, false, false, { index: 22 }],
    [
      "down past the end wraps to the first row",
      22,
      1,
      false,
      false,
      { index: 2, wrapped: "start" },
    ],
    ["up past the start wraps to the last row", 1, -1, false, false, { index: 21, wrapped: "end" }],
    [
      "a column missing in the last row wraps to the last item",
      3,
      -1,
      false,
      false,
      { index: 22, wrapped: "end" },
    ],
    ["held at the edge stays", 22, 1, true, false, { index: 22 }],
    ["up from the first row goes to the header", 2, -1, false, true, { index: 2, header: true }],
    ["held up never reaches the header", 2, -1, true, true, { index: 2 }],
    ["an index out of range is clamped first", 99, -1, false, false, { index: 17 }],
  ] as const)("%s", (_, index, direction, held, header, expected) => {
    expect(moveGridRow(index, 23, 5, direction, held, header)).toEqual(expected);
  });

  it.each([
    ["an empty list", 0, 5, 3, { index: 0 }],
    ["a single row never wraps onto itself", 4, 5, 2, { index: 2 }],
    ["a list of one column", 3, 1, 2, { index: 0, wrapped: "start" }],
  ] as const)("%s", (_, count, columns, index, expected) => {
    expect(moveGridRow(index, count, columns, 1, false, false)).toEqual(expected);
  });
});

describe("enterGridFromHeader", () => {
  it.each([
    ["down enters the first row in the current column", 13, 1, false, { index: 3 }],
    ["up enters the last row and announces its end", 13, -1, false, { index: 22, wrapped: "end" }],
    ["up in a column the last row has", 11, -1, false, { index: 21, wrapped: "end" }],
    ["held up stays in the header", 13, -1, true, null],
  ] as const)("%s", (_, index, direction, held, expected) => {
    expect(enterGridFromHeader(index, 23, 5, direction, held)).toEqual(expected);
  });

  it("down into a list shorter than a row lands on its last item", () => {
    expect(enterGridFromHeader(4, 2, 5, 1, false)).toEqual({ index: 1 });
    expect(enterGridFromHeader(0, 0, 5, 1, false)).toBeNull();
  });
});

describe("virtualWindow", () => {
  it.each([
    [
      "the top of a long grid",
      [10_000, 5, 200, 0, 600],
      { start: 0, end: 25, totalHeight: 400_000 },
    ],
    [
      "two rows beyond the view on each side",
      [10_000, 5, 200, 1000, 600],
      { start: 15, end: 50, totalHeight: 400_000 },
    ],
    ["the end of the grid", [23, 5, 200, 5000, 600], { start: 20, end: 23, totalHeight: 1000 }],
    ["an empty list", [0, 5, 200, 0, 600], { start: 0, end: 0, totalHeight: 0 }],
  ] as const)("%s", (_, [count, columns, rowHeight, top, height], expected) => {
    expect(virtualWindow(count, columns, rowHeight, top, height)).toEqual(expected);
  });

  it("renders a bounded number of items however long the list", () => {
    const w = virtualWindow(600_000, 10, 300, 50_000_000, 1080);
    expect(w.end - w.start).toBeLessThanOrEqual(90);
  });
});

describe("gridSizes", () => {
  it("a 1600 x 900 container on a 1920 px wide screen at root size 24 px", () => {
    const s = gridSizes({
      width: 1600,
      height: 900,
      scale: 1.5,
      viewportWidth: 1920,
      phone: false,
      grid: true,
    });
    expect(s.gap).toBe(30);
    expect(s.columns).toBe(7);
    expect(s.columnWidth).toBeCloseTo(202.857, 2);
    expect(s.rowHeight).toBe(391);
  });

  it("a low container gets more columns so that one row fits its height", () => {
    const low = {
      width: 900,
      height: 300,
      scale: 1,
      viewportWidth: 1000,
      phone: false,
      grid: true,
    };
    // By width 5 columns; a poster of (300 - 57.6 - 32 - 1) / 1.5 = 139.6 px asks for ceil(920 / 159.6) = 6.
    expect(gridSizes({ ...low, height: 2000 }).columns).toBe(5);
    const s = gridSizes(low);
    expect(s.columns).toBe(6);
    expect(s.rowHeight).toBeLessThanOrEqual(300);
  });

  it.each([
    ["a list", false, false, { columns: 1, rowHeight: 46 }],
    ["a list on a phone", false, true, { columns: 1, rowHeight: 64 }],
    ["a grid on a phone", true, true, { columns: 3, gap: 14 }],
  ] as const)("%s", (_, grid, phone, expected) => {
    const s = gridSizes({ width: 360, height: 700, scale: 1, viewportWidth: 400, phone, grid });
    expect(s).toMatchObject(expected);
  });

  it("never more than ten columns", () => {
    const s = gridSizes({
      width: 3000,
      height: 200,
      scale: 1,
      viewportWidth: 5000,
      phone: false,
      grid: true,
    });
    expect(s.columns).toBe(10);
  });
});
