// Small readers shared by the validators of saved and synced records.

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

export function finiteOr(value: unknown, fallback: number): number {
  return isFiniteNumber(value) ? value : fallback;
}

/** The map's own entries that `read` accepts, the last `max` in saved order. */
export function lastEntries<V>(
  value: unknown,
  max: number,
  read: (key: string, entry: unknown) => V | undefined,
): Record<string, V> {
  if (!isPlainObject(value)) return {};
  const accepted: [string, V][] = [];
  for (const key of Object.keys(value)) {
    const entry = read(key, value[key]);
    if (entry !== undefined) accepted.push([key, entry]);
  }
  const out: Record<string, V> = {};
  for (let i = Math.max(0, accepted.length - max); i < accepted.length; i++) {
    const [key, entry] = accepted[i];
    if (key === "__proto__") {
      Object.defineProperty(out, key, {
        value: entry,
        enumerable: true,
        writable: true,
        configurable: true,
      });
    } else out[key] = entry;
  }
  return out;
}
