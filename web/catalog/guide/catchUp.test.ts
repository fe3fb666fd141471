import { describe, expect, it } from "vitest";
import type { Programme } from "../types";
import {
  alignCatchUpStart,
  catchUpAvailableUntil,
  currentProgramme,
  DAY_SECONDS,
  hasCatchUp,
} from "./catchUp";

const p = (id: string, start: number, stop: number): Programme => ({
  id,
  title: id,
  description: "",
  start_timestamp: start,
  stop_timestamp: stop,
});

describe("currentProgramme", () => {
  const list = [p("a", 100, 200), p("b", 200, 300), p("c", 250, 400)];
  it.each([
    [99, undefined],
    [100, "a"],
    [199.5, "a"],
    [200, "b"],
    [260, "b"],
    [300, "c"],
    [400, undefined],
  ])("at %s gives %s", (t, id) => {
    expect(currentProgramme(list, t)?.id).toBe(id);
  });

  it("gives nothing without a list", () => {
    expect(currentProgramme(undefined, 150)).toBeUndefined();
    expect(currentProgramme(null)).toBeUndefined();
    expect(currentProgramme([])).toBeUndefined();
  });

  it("reads the clock by default", () => {
    const now = Date.now() / 1000;
    expect(currentProgramme([p("x", now - 10, now + 60)])?.id).toBe("x");
  });
});

describe("hasCatchUp", () => {
  const now = 1_700_000_000;
  it.each([
    ["no archive", { tv_archive: 0, tv_archive_duration: 3 }, now - 10, false],
    [
      "archive as text without a length",
      { tv_archive: "1", tv_archive_duration: "0" },
      now - 30 * DAY_SECONDS,
      true,
    ],
    [
      "a length that is not a number",
      { tv_archive: 1, tv_archive_duration: "n/a" },
      now - 30 * DAY_SECONDS,
      true,
    ],
    ["archive flag not a number", { tv_archive: "yes", tv_archive_duration: 3 }, now - 10, false],
    ["no fields", {}, now - 10, false],
    [
      "3 days, started exactly 3 days ago",
      { tv_archive: 1, tv_archive_duration: 3 },
      now - 3 * DAY_SECONDS,
      true,
    ],
    [
      "3 days, started 3 days and 1 s ago",
      { tv_archive: 1, tv_archive_duration: 3 },
      now - 3 * DAY_SECONDS - 1,
      false,
    ],
    ["days as text", { tv_archive: "1", tv_archive_duration: "2" }, now - DAY_SECONDS, true],
  ])("%s", (_name, channel, start, expected) => {
    expect(hasCatchUp(channel, start, now)).toBe(expected);
  });

  it("gives the end of the window only for a channel with a length", () => {
    expect(catchUpAvailableUntil({ tv_archive_duration: "2" }, 1000)).toBe(1000 + 2 * DAY_SECONDS);
    expect(catchUpAvailableUntil({ tv_archive_duration: 0 }, 1000)).toBe(0);
    expect(catchUpAvailableUntil({}, 1000)).toBe(0);
  });
});

describe("alignCatchUpStart", () => {
  it.each([
    [1000, 5000, 130, 1080, 80],
    [1000, 5000, 4000, 960, -40],
    [1000, 5000, 0, 960, -40],
    [1000, 5000, -30, 960, -40],
    [1000, 5000, 3999, 4980, 3980],
    [1020, 5000, 0, 1020, 0],
    [1080, 5000, 59, 1080, 0],
  ])("start %s stop %s wanted %s → %s / %s", (start, stop, wanted, begin, offset) => {
    expect(alignCatchUpStart(start, stop, wanted)).toEqual({ begin, offset });
  });

  it("counts no offset by default", () => {
    expect(alignCatchUpStart(1000, 5000)).toEqual({ begin: 960, offset: -40 });
  });
});
