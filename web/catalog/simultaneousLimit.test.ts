import { describe, expect, it } from "vitest";
import { parseSimultaneous } from "./simultaneousLimit";

describe("parseSimultaneous", () => {
  it.each([
    ["a whole count with a time", { count: 2, at: 5 }, { count: 2, at: 5 }],
    ["a time given as text", { count: 3, at: "7" }, { count: 3, at: 7 }],
    ["a fraction", { count: 2.5, at: 5 }, null],
    ["four", { count: 4, at: 5 }, null],
    ["no time", { count: 2 }, null],
    ["an infinite time", { count: 2, at: Infinity }, null],
    ["not a record", "2", null],
    ["nothing", null, null],
  ])("%s", (_, value, expected) => {
    expect(parseSimultaneous(value)).toEqual(expected);
  });
});
