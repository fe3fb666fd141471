// The root font size from the window and the density setting; every length is in rem of it.
import { isAndroidShell } from "../native/environment";
import type { DisplayDensity } from "../state/types";
import { isPhone } from "./deviceClasses";

const DENSITY_FACTORS: Readonly<Record<DisplayDensity, number>> = Object.freeze({
  compact: 0.85,
  auto: 1,
  large: 1.15,
  xlarge: 1.3,
});

const ALL_DENSITIES: readonly DisplayDensity[] = ["compact", "auto", "large", "xlarge"];
const WITHOUT_COMPACT: readonly DisplayDensity[] = ["auto", "large", "xlarge"];

/** Compact would make texts too small to read on a phone or on the Android build's television. */
export function compactDensityAllowed(): boolean {
  return !isAndroidShell && !isPhone();
}

/** The densities the settings page and the first-run guide offer. */
export function displayDensityOptions(compactAllowed: boolean): readonly DisplayDensity[] {
  return compactAllowed ? ALL_DENSITIES : WITHOUT_COMPACT;
}

export function validDisplayDensity(density: unknown, compactAllowed: boolean): DisplayDensity {
  const options = displayDensityOptions(compactAllowed) as readonly unknown[];
  return options.includes(density) ? (density as DisplayDensity) : "auto";
}

/**
 * 16 px in a 1280 x 720 window, growing with the smaller of the two ratios (a wide but low
 * window is sized by its height), held within 14..64 px before the density factor applies.
 */
export function displayRootFontSize(
  width: number,
  height: number,
  density: DisplayDensity,
): number {
  const base = 16 * Math.min(width / 1280, height / 720);
  const clamped = Math.max(14, Math.min(64, Number.isFinite(base) ? base : 16));
  return clamped * (DENSITY_FACTORS[density] ?? 1);
}

/** The root element's computed font size in px; 16 when it cannot be read. */
export function rootFontSize(): number {
  try {
    const px = parseFloat(getComputedStyle(document.documentElement).fontSize);
    return Number.isFinite(px) && px > 0 ? px : 16;
  } catch {
    return 16;
  }
}
