// Kept replays read back from a saved or synced map.
import type { KeptReplay } from "./keptReplays";

const KEY = /^[^:|]{1,80}:\d{1,12}_\d{1,12}$/;
const TITLE_MAX = 80;

function parseEntry(value: unknown): KeptReplay | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { title, stop, until, at, removed } = value as Record<string, unknown>;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return null;
  if (removed === true) return { title: "", stop: 0, until: 0, at, removed: true };
  if (!Number.isSafeInteger(stop) || (stop as number) <= 0) return null;
  if (!Number.isSafeInteger(until) || (until as number) < 0) return null;
  if (typeof title !== "string") return null;
  return { title: title.slice(0, TITLE_MAX), stop: stop as number, until: until as number, at };
}

/** The entries with a well-formed key and a valid value; removals become tombstones. */
export function parseKeptReplays(value: unknown): Record<string, KeptReplay> {
  const out: Record<string, KeptReplay> = {};
  if (typeof value !== "object" || value === null || Array.isArray(value)) return out;
  for (const key of Object.keys(value)) {
    if (!KEY.test(key)) continue;
    const entry = parseEntry((value as Record<string, unknown>)[key]);
    if (entry) out[key] = entry;
  }
  return out;
}
