import { describe, expect, it } from "vitest";
import { createRepeatDetector, type DetectedKey } from "./repeat";

type Step =
  | { down: string; at: number; repeat?: boolean; trusted?: boolean; expect: boolean }
  | { up: string; at: number }
  | { blur: true };

const key = (name: string, at: number, extra: Partial<DetectedKey> = {}): DetectedKey => ({
  key: name,
  timeStamp: at,
  ...extra,
});

const cases: { name: string; steps: Step[] }[] = [
  {
    name: "two presses 59 ms apart are a repeat even without the platform flag",
    steps: [
      { down: "ArrowDown", at: 1000, expect: false },
      { up: "ArrowDown", at: 1020 },
      { down: "ArrowDown", at: 1059, expect: true },
    ],
  },
  {
    name: "60 ms apart after a release is a fresh press",
    steps: [
      { down: "ArrowDown", at: 1000, expect: false },
      { up: "ArrowDown", at: 1020 },
      { down: "ArrowDown", at: 1060, expect: false },
    ],
  },
  {
    name: "1,100 ms apart without a release is not a repeat",
    steps: [
      { up: "x", at: 0 },
      { down: "ArrowDown", at: 1000, expect: false },
      { down: "ArrowDown", at: 2100, expect: false },
    ],
  },
  {
    name: "500 ms apart without a release, on a page that delivers releases, is a repeat",
    steps: [
      { up: "x", at: 0 },
      { down: "ArrowDown", at: 1000, expect: false },
      { down: "ArrowDown", at: 1500, expect: true },
    ],
  },
  {
    name: "500 ms apart on a page that never delivered a release is not a repeat",
    steps: [
      { down: "ArrowDown", at: 1000, expect: false },
      { down: "ArrowDown", at: 1500, expect: false },
    ],
  },
  {
    name: "the platform's own flag always counts",
    steps: [{ down: "Enter", at: 1000, repeat: true, expect: true }],
  },
  {
    name: "keys are told apart: another key in between does not make a repeat",
    steps: [
      { up: "x", at: 0 },
      { down: "ArrowDown", at: 1000, expect: false },
      { down: "ArrowUp", at: 1300, expect: false },
      { up: "ArrowDown", at: 1310 },
      { down: "ArrowDown", at: 1500, expect: false },
    ],
  },
  {
    name: "a window blur releases every key",
    steps: [
      { up: "x", at: 0 },
      { down: "ArrowDown", at: 1000, expect: false },
      { blur: true },
      { down: "ArrowDown", at: 1500, expect: false },
    ],
  },
  {
    name: "a time stamp going backwards is never a repeat",
    steps: [
      { up: "x", at: 0 },
      { down: "ArrowDown", at: 1000, expect: false },
      { down: "ArrowDown", at: 990, expect: false },
    ],
  },
  {
    name: "injected events are neither counted nor marked",
    steps: [
      { down: "ArrowDown", at: 1000, trusted: false, expect: false },
      { down: "ArrowDown", at: 1010, expect: false },
    ],
  },
];

describe("repeat detector", () => {
  it.each(cases)("$name", ({ steps }) => {
    const detector = createRepeatDetector();
    for (const step of steps) {
      if ("blur" in step) detector.releaseAll();
      else if ("up" in step) detector.keyUp(key(step.up, step.at));
      else {
        const event = key(step.down, step.at, { repeat: step.repeat, isTrusted: step.trusted });
        detector.keyDown(event);
        expect(detector.marked(event)).toBe(step.expect);
      }
    }
  });

  it("tells keys without a key value apart by code, then by numeric code", () => {
    const detector = createRepeatDetector();
    const a: DetectedKey = { code: "KeyA", timeStamp: 100 };
    const red: DetectedKey = { keyCode: 403, timeStamp: 110 };
    const redAgain: DetectedKey = { keyCode: 403, timeStamp: 120 };
    [a, red, redAgain].forEach((e) => detector.keyDown(e));
    expect([a, red, redAgain].map((e) => detector.marked(e))).toEqual([false, false, true]);
  });
});
