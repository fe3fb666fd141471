import { describe, expect, it } from "vitest";
import type { LiveStream, Programme } from "../../catalog/types";
import {
  bannerGuide,
  livePauseStep,
  overlayFirstRow,
  overlayRowCount,
  programmeTimeNow,
  qualityItems,
  rememberZapControl,
  takeZapControl,
  type PauseInput,
} from "./liveRules";

const NOW = 1_700_000_000_000;

describe("livePauseStep", () => {
  const base: PauseInput = {
    record: null,
    error: false,
    paused: false,
    timeShifted: false,
    catchUp: true,
    at: 1_700_000_000,
    now: NOW,
  };
  const since = (ms: number) => ({ since: NOW - ms, at: 1_699_999_000 });

  it.each<[string, Partial<PauseInput>, ReturnType<typeof livePauseStep>]>([
    [
      "playing pauses and records",
      {},
      { kind: "pause", record: { since: NOW, at: 1_700_000_000 } },
    ],
    ["20 s paused resumes", { paused: true, record: since(20_000) }, { kind: "resume" }],
    ["exactly 30 s still resumes", { paused: true, record: since(30_000) }, { kind: "resume" }],
    ["paused without a record resumes", { paused: true }, { kind: "resume" }],
    [
      "45 s paused continues from the pause time",
      { paused: true, record: since(45_000) },
      { kind: "fromTime", at: 1_699_999_000 },
    ],
    [
      "45 s without catch-up goes back to live",
      { paused: true, record: since(45_000), catchUp: false },
      { kind: "toLive" },
    ],
    [
      "an error after a short pause continues from the pause time",
      { error: true, paused: true, record: since(5_000) },
      { kind: "fromTime", at: 1_699_999_000 },
    ],
    [
      "an error after a pause without catch-up goes back to live",
      { error: true, record: since(5_000), catchUp: false },
      { kind: "toLive" },
    ],
    [
      "an error on time-shifted live retries",
      { error: true, timeShifted: true },
      { kind: "retry" },
    ],
    ["an error on live does nothing", { error: true }, { kind: "none" }],
  ])("%s", (_name, patch, step) => {
    expect(livePauseStep({ ...base, ...patch })).toEqual(step);
  });

  it("the pause time is the programme time inside a time-shifted replay, else the clock", () => {
    const replay = { title: "N", start: 1_699_990_000, stop: 1_700_000_000, offset: 600 };
    expect(programmeTimeNow(replay, 30, NOW)).toBe(1_699_990_630);
    expect(programmeTimeNow(undefined, 30, NOW)).toBe(NOW / 1000);
    expect(programmeTimeNow(replay, Number.NaN, NOW)).toBe(1_699_990_600);
  });
});

describe("channel list overlay rows", () => {
  it.each([
    [600, 16, 7],
    [300, 16, 3],
    [2000, 16, 8],
    [600, 0, 7],
    [600, Number.NaN, 7],
    [1080, 24, 8],
    [1080, 32, 6],
  ])("%i px at a %d px root font shows %i rows", (height, rem, rows) => {
    expect(overlayRowCount(height, rem)).toBe(rows);
  });

  it.each([
    [0, 7, 60_000, 0],
    [3, 7, 60_000, 0],
    [4, 7, 60_000, 1],
    [30_000, 7, 60_000, 29_997],
    [59_999, 7, 60_000, 59_993],
    [1, 7, 3, 0],
  ])("highlight %i, %i rows of %i starts at %i", (index, rows, count, first) => {
    expect(overlayFirstRow(index, rows, count)).toBe(first);
  });
});

describe("bannerGuide", () => {
  const p = (title: string, start: number, stop: number): Programme =>
    ({
      id: title,
      title,
      description: "",
      start_timestamp: start,
      stop_timestamp: stop,
    }) as Programme;
  const T = 10_000;

  it("finds the running programme, the first one after its end and the share elapsed", () => {
    const g = bannerGuide(
      [p("later", T + 900, T + 1200), p("now", T - 300, T + 600), p("next", T + 600, T + 900)],
      T,
    );
    expect(g.current?.title).toBe("now");
    expect(g.next?.title).toBe("next");
    expect(g.progress).toBeCloseTo(1 / 3);
    expect(g.left).toBe(10);
  });

  it.each<[string, Programme[], string | undefined, string | undefined]>([
    ["no guide", [], undefined, undefined],
    ["reversed times", [p("bad", T + 600, T - 300)], undefined, undefined],
    ["missing times", [{ ...p("bad", 0, 0), start_timestamp: Number.NaN }], undefined, undefined],
    ["only a next one", [p("next", T + 60, T + 600)], undefined, "next"],
    [
      "overlapping: the next starts after the current one ends",
      [p("a", T - 60, T + 600), p("overlap", T + 300, T + 900), p("b", T + 600, T + 700)],
      "a",
      "b",
    ],
  ])("%s", (_name, list, current, next) => {
    const g = bannerGuide(list, T);
    expect(g.current?.title).toBe(current);
    expect(g.next?.title).toBe(next);
    expect(g.progress).toBeGreaterThanOrEqual(0);
    expect(g.progress).toBeLessThanOrEqual(1);
  });
});

describe("qualityItems", () => {
  const c = (id: number, name: string, category: string) =>
    ({ stream_id: id, name, category_id: category }) as LiveStream;
  const names = new Map([
    ["1", "France"],
    ["2", "Belgique"],
  ]);

  it("lists every variant, marks the playing one, and names the category of a shared label", () => {
    const items = qualityItems(
      [c(1, "TF1 FHD", "1"), c(2, "TF1 HD", "1"), c(3, "TF1 HD", "2")],
      2,
      (ch) => ch.name.split(" ")[1],
      names,
    );
    expect(items.map((i) => [i.label, i.checked])).toEqual([
      ["FHD", false],
      ["HD · France", true],
      ["HD · Belgique", false],
    ]);
  });
});

describe("the zap control memory", () => {
  it("is read once, and only within 3 s", () => {
    rememberZapControl("up", NOW);
    expect(takeZapControl(NOW + 3000)).toBe("up");
    expect(takeZapControl(NOW + 3000)).toBeNull();
    rememberZapControl("down", NOW);
    expect(takeZapControl(NOW + 3001)).toBeNull();
  });
});
