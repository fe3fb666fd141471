// Which subscription the pipeline loads for, and when two records count as one.
import type { AppData } from "../state/store";
import type { Subscription } from "../types";

/** The active subscription while the Xtream source is in use. */
export function activeXtreamSubscription(
  s: Pick<AppData, "source" | "profiles" | "activeProfileId">,
): Subscription | undefined {
  if (s.source !== "xtream" || s.activeProfileId === null) return undefined;
  return s.profiles.find((p) => p.id === s.activeProfileId);
}

/** The same record, or the same id, address and credentials; the name does not count. */
export function sameSubscription(
  a: Subscription | undefined | null,
  b: Subscription | undefined | null,
): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return (
    a.id === b.id &&
    a.baseUrl === b.baseUrl &&
    a.username === b.username &&
    a.password === b.password
  );
}
