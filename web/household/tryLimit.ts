// A count of wrong tries that makes each try past the free ones wait: 30 s, doubling up to a
// cap. Used against codes guessed at the keyboard (link codes, the parental code).

export interface TryCount {
  /** Wrong tries since the last right one. */
  misses: number;
  /** When the last wrong one was made, ms. */
  at: number;
}

export interface TryLimitOptions {
  free: number;
  firstWait: number;
  maxWait: number;
  now: () => number;
  /** Called with the count after each change (to keep it across restarts). */
  saved?: (count: TryCount) => void;
}

export function tryLimit(options: TryLimitOptions, start: TryCount = { misses: 0, at: 0 }) {
  let count = start;
  const change = (next: TryCount) => {
    count = next;
    options.saved?.(count);
  };
  return {
    /** Until when the next try must wait, or null when it may go now. */
    waitUntil(): number | null {
      const over = count.misses - options.free;
      if (over < 0) return null;
      const waitMs = Math.min(options.firstWait * 2 ** Math.min(over, 30), options.maxWait);
      const until = count.at + waitMs;
      return options.now() < until ? until : null;
    },
    miss(): void {
      change({ misses: count.misses + 1, at: options.now() });
    },
    reset(): void {
      if (count.misses !== 0) change({ misses: 0, at: 0 });
    },
    /** Takes a count read back from storage. */
    restore(saved: TryCount): void {
      count = saved;
    },
    count: () => count,
  };
}

export function readTryCount(value: unknown): TryCount | null {
  if (typeof value !== "object" || value === null) return null;
  const { misses, at } = value as Record<string, unknown>;
  if (!Number.isSafeInteger(misses) || (misses as number) < 0) return null;
  if (typeof at !== "number" || !Number.isFinite(at)) return null;
  return { misses: misses as number, at };
}
