import { describe, expect, it } from "vitest";
import type { LiveStream } from "../../catalog/types";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { DAY_SECONDS } from "../../catalog/guide/catchUp";
import { keptReplayRows } from "./keptReplayRows";
import type { KeptReplay } from "../../catalog/records/keptReplays";
import {
  MAX_REPLAY_RESUME,
  replayHistoryRows,
  replayItemId,
  replayResumeOffset,
  trimReplayResume,
} from "../../catalog/records/replayResume";

const NOW = 1_700_000_000;
const ch = (id: number, days: number | string = 3): LiveStream => ({
  stream_id: id,
  name: `C${id}`,
  tv_archive: 1,
  tv_archive_duration: days,
});
const channels = [
  ch(1),
  ch(2, 0),
  ch(1_000_007, "2"),
  { stream_id: 4, name: "none", tv_archive: 0 },
];
const pos = (time: number, duration: number, at: number, title?: string): ResumePosition => ({
  time,
  duration,
  at,
  ...(title === undefined ? {} : { title }),
});

describe("replay resume entries", () => {
  it("keys a replay by channel and start", () => {
    expect(replayItemId(12, 1000)).toBe("12_1000");
  });

  it("keeps the newest 50 replay entries of the subscription in place", () => {
    const resume: Record<string, ResumePosition> = {};
    for (let i = 0; i < 55; i++) resume[`s1:replay:1_${i}`] = pos(40, 100, i);
    for (let i = 0; i < 55; i++) resume[`s2:replay:1_${i}`] = pos(40, 100, i);
    resume["s1:movie:5"] = pos(40, 100, 0);
    expect(trimReplayResume(resume, "s1:replay:1_3")).toBe(resume);
    const s1 = Object.keys(resume).filter((k) => k.startsWith("s1:replay:"));
    expect(s1).toHaveLength(MAX_REPLAY_RESUME);
    expect(resume["s1:replay:1_4"]).toBeUndefined();
    expect(resume["s1:replay:1_5"]).toBeDefined();
    expect(Object.keys(resume).filter((k) => k.startsWith("s2:"))).toHaveLength(55);
    expect(resume["s1:movie:5"]).toBeDefined();
  });

  it("makes rows of the subscription's replays whose channel is listed, newest first", () => {
    const start = NOW - DAY_SECONDS;
    const resume = {
      "s1:replay:1_1699990000": pos(100, 3600, 5, "Old news"),
      [`s1:replay:2_${start}`]: pos(3580, 3600, 9),
      [`s1:replay:1000007_${NOW - 3 * DAY_SECONDS}`]: pos(60, 600, 7, "Gone"),
      "s1:replay:99_1699990000": pos(100, 3600, 10),
      "s1:replay:1_1.5": pos(100, 3600, 10),
      "s1:replay:1_abc": pos(100, 3600, 10),
      "s1:replay:_5": pos(100, 3600, 10),
      "s2:replay:1_1699990000": pos(100, 3600, 10),
      "s1:movie:1": pos(100, 3600, 10),
    };
    const rows = replayHistoryRows(resume, "s1", channels, NOW);
    expect(rows.map((r) => [r.key, r.title, r.finished, r.available])).toEqual([
      [`s1:replay:2_${start}`, "", true, true],
      [`s1:replay:1000007_${NOW - 3 * DAY_SECONDS}`, "Gone", false, false],
      ["s1:replay:1_1699990000", "Old news", false, true],
    ]);
    const [finished, gone] = rows;
    expect(finished.stop).toBe(start + 3600);
    expect(finished.id).toBe(start * 1_000_000 + 2);
    expect(gone.id).toBe((NOW - 3 * DAY_SECONDS) * 1_000_000 + 7);
    expect(replayResumeOffset(finished)).toBe(0);
    expect(replayResumeOffset(rows[2])).toBe(100);
  });
});

describe("keptReplayRows", () => {
  const k = (at: number, stop: number, until = 0, extra: Partial<KeptReplay> = {}): KeptReplay => ({
    title: `t${at}`,
    stop,
    until,
    at,
    ...extra,
  });

  it("gives each row its state and puts them in list order", () => {
    const kept = {
      // Coming: by start.
      [`s1:1_${NOW + 7200}`]: k(1, NOW + 9000),
      [`s1:2_${NOW + 600}`]: k(2, NOW + 1200),
      // Running: by start.
      [`s1:1_${NOW - 60}`]: k(3, NOW + 60),
      [`s1:2_${NOW - 600}`]: k(4, NOW + 60),
      // Replayable: most recently kept first.
      [`s1:1_${NOW - 7200}`]: k(5, NOW - 3600),
      [`s1:2_${NOW - 20 * DAY_SECONDS}`]: k(8, NOW - 20 * DAY_SECONDS + 60),
      // Gone: outside the 3-day window; a channel without catch-up.
      [`s1:1_${NOW - 4 * DAY_SECONDS}`]: k(6, NOW - 4 * DAY_SECONDS + 60),
      [`s1:4_${NOW - 7200}`]: k(9, NOW - 3600),
      // Not shown.
      [`s1:1_${NOW - 100}`]: k(10, NOW + 60, 0, { removed: true }),
      [`s2:1_${NOW - 100}`]: k(11, NOW + 60),
      [`s1:99_${NOW - 100}`]: k(12, NOW + 60),
    };
    const rows = keptReplayRows(kept, "s1", channels, NOW);
    expect(rows.map((r) => [r.title, r.state])).toEqual([
      ["t4", "live"],
      ["t3", "live"],
      ["t2", "soon"],
      ["t1", "soon"],
      ["t8", "ready"],
      ["t5", "ready"],
      ["t9", "gone"],
      ["t6", "gone"],
    ]);
  });

  it("takes the end of catch-up from the channel now, else from the entry", () => {
    const start = NOW - 3600;
    const rows = keptReplayRows(
      {
        [`s1:1000007_${start}`]: k(1, start + 60, 0),
        [`s1:2_${start}`]: k(2, start + 60, NOW - 10),
        [`s1:2_${start - 1}`]: k(3, start + 60, 0),
      },
      "s1",
      channels,
      NOW,
    );
    const byTitle = Object.fromEntries(rows.map((r) => [r.title, r]));
    expect(byTitle.t1.until).toBe(start + 2 * DAY_SECONDS);
    expect(byTitle.t1.state).toBe("ready");
    // The channel gives no length: the kept end counts, and it has passed.
    expect([byTitle.t2.until, byTitle.t2.state]).toEqual([NOW - 10, "gone"]);
    expect([byTitle.t3.until, byTitle.t3.state]).toEqual([0, "ready"]);
  });
});
