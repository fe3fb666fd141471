import { describe, expect, it } from "vitest";
import { displayDensityOptions, displayRootFontSize, validDisplayDensity } from "./displayScale";
import type { DisplayDensity } from "../state/types";

describe("root font size", () => {
  it.each<[number, number, DisplayDensity, number]>([
    [1280, 720, "auto", 16],
    [1920, 1080, "auto", 24],
    [3840, 2160, "auto", 48],
    [800, 600, "auto", 14], // lower clamp
    [6000, 4000, "auto", 64], // upper clamp
    [1920, 1080, "xlarge", 31.2],
    [1920, 1080, "compact", 20.4],
    [1920, 1080, "large", 27.6],
    [3000, 720, "auto", 16], // a wide but low window is sized by its height
    [1400, 900, "auto", 17.5],
    [1024, 680, "auto", 14], // the program's minimum window
    [800, 600, "compact", 11.9], // the clamp comes before the factor
    [6000, 4000, "xlarge", 83.2],
  ])("%i x %i with %s gives %f px", (width, height, density, px) => {
    expect(displayRootFontSize(width, height, density)).toBeCloseTo(px, 6);
  });

  it("falls back to the reference size for an unmeasurable window", () => {
    expect(displayRootFontSize(Number.NaN, 720, "auto")).toBe(16);
  });
});

describe("density options", () => {
  it("offers compact only where it is allowed", () => {
    expect(displayDensityOptions(true)).toEqual(["compact", "auto", "large", "xlarge"]);
    expect(displayDensityOptions(false)).toEqual(["auto", "large", "xlarge"]);
  });

  it.each<[unknown, boolean, DisplayDensity]>([
    ["compact", true, "compact"],
    ["compact", false, "auto"], // a saved compact on a phone or in the Android host
    ["xlarge", false, "xlarge"],
    ["huge", true, "auto"],
    [undefined, true, "auto"],
  ])("%s (compact allowed: %s) is applied as %s", (density, allowed, applied) => {
    expect(validDisplayDensity(density, allowed)).toBe(applied);
  });
});
