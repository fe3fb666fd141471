// Reading the Android host's boot-start answers, which come from outside and may be malformed.
import type { BootStartState } from "../../foundation/native/nativePlayer";

export function readBootStart(answer: unknown): BootStartState | null {
  if (typeof answer !== "object" || answer === null) return null;
  const a = answer as Record<string, unknown>;
  return {
    television: a.television === true,
    on: a.on === true,
    overlayNeeded: a.overlayNeeded === true,
    overlayGranted: a.overlayGranted === true,
  };
}

export function needsPermission(state: BootStartState): boolean {
  return state.on && state.overlayNeeded && !state.overlayGranted;
}

/** The `opened` value of the permission page's answer; a missing value counts as none. */
export function readOpened(answer: unknown): string | null {
  if (typeof answer !== "object" || answer === null) return null;
  const opened = (answer as Record<string, unknown>).opened;
  if (opened === undefined || opened === null) return null;
  return String(opened);
}
