// When a kind loaded earlier needs no download: live channels for 15 minutes, films and
// series for the rest of the local calendar day.
import type { CatalogKind } from "../cache/catalogFiles";

export const LIVE_FRESH_MS = 15 * 60 * 1000;

const sameLocalDay = (a: number, b: number) => {
  const x = new Date(a);
  const y = new Date(b);
  return (
    x.getFullYear() === y.getFullYear() &&
    x.getMonth() === y.getMonth() &&
    x.getDate() === y.getDate()
  );
};

export function isCatalogFresh(
  kind: CatalogKind,
  loadedAt: number | undefined,
  now: number,
): boolean {
  if (loadedAt === undefined || !Number.isFinite(loadedAt)) return false;
  // A time ahead of the clock (the clock was set back) tells nothing about freshness.
  if (loadedAt > now) return false;
  if (kind === "live") return now - loadedAt < LIVE_FRESH_MS;
  return sameLocalDay(loadedAt, now);
}
