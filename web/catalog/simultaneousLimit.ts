// A subscription's limit of devices playing at once, as the household records it.

/** The most devices a subscription may be allowed to play at once. */
export const MAX_SIMULTANEOUS = 3;

export function validCount(count: unknown): count is number {
  return Number.isInteger(count) && (count as number) >= 1 && (count as number) <= MAX_SIMULTANEOUS;
}

/** Providers send numbers as text as often as not. */
export function numberOf(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return NaN;
}

/** A subscription's own limit, or null when the record is not a valid one. */
export function parseSimultaneous(value: unknown): { count: number; at: number } | null {
  if (typeof value !== "object" || value === null) return null;
  const { count, at } = value as { count?: unknown; at?: unknown };
  const when = numberOf(at);
  return validCount(count) && Number.isFinite(when) ? { count, at: when } : null;
}
