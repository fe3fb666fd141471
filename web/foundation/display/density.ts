// Which display densities this device offers.
import { isAndroidShell } from "../native/environment";
import type { DisplayDensity } from "../state/types";

const PHONE_QUERY =
  "(pointer: coarse) and (max-width: 899px), (pointer: coarse) and (max-height: 500px)";
const ALL: readonly DisplayDensity[] = ["compact", "auto", "large", "xlarge"];
const WITHOUT_COMPACT: readonly DisplayDensity[] = ["auto", "large", "xlarge"];

function phoneScreen(): boolean {
  try {
    return typeof matchMedia === "function" && matchMedia(PHONE_QUERY).matches;
  } catch {
    return false;
  }
}

/** Compact suits a big screen read from close by: not in the Android host, not on a phone. */
export function compactDensityAllowed(): boolean {
  return !isAndroidShell && !phoneScreen();
}

export function displayDensityOptions(compactAllowed: boolean): readonly DisplayDensity[] {
  return compactAllowed ? ALL : WITHOUT_COMPACT;
}

/** The density when this device offers it, else "auto". */
export function validDisplayDensity(density: unknown, compactAllowed: boolean): DisplayDensity {
  return displayDensityOptions(compactAllowed).find((option) => option === density) ?? "auto";
}
