import { describe, expect, it } from "vitest";
import { BUFFER_PROFILES, BUFFER_SIZES, isBufferSize } from "./playbackSettings";

describe("buffer profiles", () => {
  it.each([
    ["low", true],
    ["normal", true],
    ["large", true],
    ["xlarge", true],
    ["huge", false],
    ["Normal", false],
    ["", false],
    [null, false],
    [undefined, false],
    [2, false],
    [{}, false],
    ["toString", false],
    ["constructor", false],
  ])("isBufferSize(%j) is %s", (value, expected) => {
    expect(isBufferSize(value)).toBe(expected);
  });

  it("gives mpv the native default of 10 s for the recommended size", () => {
    expect(BUFFER_PROFILES.normal.mpvCache).toBe(10);
  });

  it("has one row per size, each field growing with the size", () => {
    expect(Object.keys(BUFFER_PROFILES).sort()).toEqual([...BUFFER_SIZES].sort());
    const fields = Object.keys(BUFFER_PROFILES.normal) as (keyof typeof BUFFER_PROFILES.normal)[];
    expect(fields).toHaveLength(7);
    for (const field of fields) {
      const values = BUFFER_SIZES.map((size) => BUFFER_PROFILES[size][field]);
      for (let i = 1; i < values.length; i++) expect(values[i]).toBeGreaterThan(values[i - 1]);
    }
  });
});
