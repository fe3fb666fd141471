import { afterEach, describe, expect, it } from "vitest";
import type { Programme } from "../../catalog/types";
import {
  openingDay,
  openingProgramme,
  replayDayTitle,
  replayDays,
  replayListRows,
  replayProgrammes,
  replayWindowStart,
} from "./replayDays";

const zone = process.env.TZ;
afterEach(() => {
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

const sec = (iso: string) => Date.parse(iso) / 1000;
function p(start: number, stop: number, has_archive?: boolean): Programme {
  const programme: Programme = {
    id: String(start),
    title: `P${start}`,
    description: "",
    start_timestamp: start,
    stop_timestamp: stop,
  };
  if (has_archive !== undefined) programme.has_archive = has_archive;
  return programme;
}
const words = { today: "Today", yesterday: "Yesterday", tomorrow: "Tomorrow" };

describe("the television window", () => {
  it("30 programmes, the last recording at 20: rows 16..24 of 9", () => {
    const now = 100_000;
    const day = Array.from({ length: 30 }, (_, i) => p(1000 + i * 100, 1100 + i * 100, i <= 20));
    const selected = openingProgramme(day, false, now);
    expect(selected).toBe(20);
    const first = replayWindowStart(selected, 9, day.length);
    expect([first, first + 8]).toEqual([16, 24]);
  });

  it.each([
    [0, 9, 30, 0],
    [29, 9, 30, 21],
    [2, 9, 4, 0],
  ])("selection %i, %i rows of %i start at %i", (selected, rows, count, start) => {
    expect(replayWindowStart(selected, rows, count)).toBe(start);
  });

  it.each([
    [1080, 16, 9],
    [600, 16, 8],
    [700, 20, 7],
    [300, 16, 3],
  ])("a window of %i px at %i px type shows %i rows", (height, font, rows) => {
    expect(replayListRows(height, font)).toBe(rows);
  });

  it("with nothing recorded the first programme is selected", () => {
    expect(openingProgramme([p(10, 20, false), p(20, 30)], false, 100)).toBe(0);
  });
});

describe("days of a listing", () => {
  it("a listing into tomorrow on touch opens on today, on the programme on now", () => {
    process.env.TZ = "UTC";
    const nowMs = Date.parse("2026-05-10T12:30:00Z");
    const now = nowMs / 1000;
    const list = [
      p(sec("2026-05-09T20:00:00Z"), sec("2026-05-09T21:00:00Z"), true),
      p(sec("2026-05-10T12:00:00Z"), sec("2026-05-10T13:00:00Z"), true),
      p(sec("2026-05-10T13:00:00Z"), sec("2026-05-10T14:00:00Z")),
      p(sec("2026-05-11T09:00:00Z"), sec("2026-05-11T10:00:00Z")),
    ];
    const days = replayDays(replayProgrammes(list, true, now));
    expect(days.map((d) => d.length)).toEqual([1, 2, 1]);
    const day = openingDay(days, nowMs);
    expect(day).toBe(1);
    expect(openingProgramme(days[day], true, now)).toBe(0);
    // Without touch only recordings are listed, and they stop at today.
    expect(replayDays(replayProgrammes(list, false, now)).map((d) => d.length)).toEqual([1, 1]);
  });

  it("titles by calendar day across the spring change of time", () => {
    process.env.TZ = "Europe/Paris";
    // 00:30 on 30 March: the day before had 23 hours.
    const nowMs = Date.parse("2026-03-29T22:30:00Z");
    const cases: [string, string][] = [
      ["2026-03-28T23:10:00Z", "Yesterday"], // 00:10 on the 29th, more than 24 h ago
      ["2026-03-29T22:10:00Z", "Today"],
      ["2026-03-30T21:50:00Z", "Today"], // 23:50, less than 24 h on
      ["2026-03-30T22:10:00Z", "Tomorrow"],
      ["2026-03-27T12:00:00Z", "Friday 27 March"],
    ];
    for (const [iso, title] of cases)
      expect(replayDayTitle(sec(iso), words, "en-GB", nowMs)).toBe(title);
  });
});
