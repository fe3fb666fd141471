import { describe, expect, it } from "vitest";
import {
  createBackTiming,
  hostRowLine,
  KEY_TEST_ROWS,
  pageRowLine,
  shownHostRows,
  withRow,
  type PageKeyRow,
} from "./keyTestLog";

const T0 = Date.UTC(2026, 0, 2, 3, 4, 5);
const row = (n: number): PageKeyRow => ({ key: `k${n}`, code: `c${n}`, keyCode: n, at: T0 + n });

describe("page rows", () => {
  it("keeps the newest twelve, newest first", () => {
    let rows: PageKeyRow[] = [];
    for (let n = 1; n <= 13; n++) rows = withRow(rows, row(n));
    expect(rows).toHaveLength(KEY_TEST_ROWS);
    expect(rows[0].key).toBe("k13");
    expect(rows.at(-1)!.key).toBe("k2");
  });

  it("writes a row with placeholders for empty fields", () => {
    const line = pageRowLine({ key: "", code: "", keyCode: 0, at: T0 }, "nothing", "en");
    expect(line).toMatch(/^\S.* \? · - · 0 → nothing$/);
    expect(pageRowLine(row(1), "Back", "de")).toMatch(/ k1 · c1 · 1 → Back$/);
  });

  it("writes host rows newest first, at most twelve", () => {
    const log = Array.from({ length: 15 }, (_, i) => ({ code: i, name: `n${i}`, at: T0 }));
    const shown = shownHostRows(log);
    expect(shown.map((r) => r.code)).toEqual([14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3]);
    expect(hostRowLine(shown[0], "en")).toMatch(/ n14 \(14\)$/);
  });
});

describe("Back timing", () => {
  it.each([
    [
      "two key presses 1.4 s apart close",
      [
        ["key", 0],
        ["key", 1400],
      ],
      [false, true],
    ],
    [
      "two key presses 2 s apart do not",
      [
        ["key", 0],
        ["key", 2000],
      ],
      [false, false],
    ],
    [
      "the third press after a slow pair closes",
      [
        ["key", 0],
        ["key", 2000],
        ["key", 2500],
      ],
      [false, false, true],
    ],
    [
      "a host echo within 200 ms is not counted",
      [
        ["key", 0],
        ["host", 150],
      ],
      [false, false],
    ],
    [
      "a host Back alone counts",
      [
        ["host", 0],
        ["host", 1000],
      ],
      [false, true],
    ],
    [
      "a key press then a later host Back close",
      [
        ["key", 0],
        ["host", 600],
      ],
      [false, true],
    ],
  ] as const)("%s", (_, steps, closes) => {
    const timing = createBackTiming();
    const got = steps.map(([kind, dt]) =>
      kind === "key" ? timing.keyPress(T0 + dt) : timing.hostBack(T0 + dt).close,
    );
    expect(got).toEqual(closes);
  });

  it("tells the host echo apart from a host Back of its own", () => {
    const timing = createBackTiming();
    timing.keyPress(T0);
    expect(timing.hostBack(T0 + 199).list).toBe(false);
    expect(timing.hostBack(T0 + 200).list).toBe(true);
  });
});
