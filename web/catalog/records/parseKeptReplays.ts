// Kept replays read back from the saved state or from the household: each entry checked alone.
import { cutKeptTitle, KEPT_REPLAY_KEY_PATTERN, type KeptReplay } from "./keptReplays";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A valid entry, or undefined. A missing `until` is 0; a title that is not text is empty. */
export function parseKeptReplay(value: unknown): KeptReplay | undefined {
  if (!isRecord(value)) return undefined;
  const { title, stop, until = 0, at, removed } = value;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return undefined;
  if (removed === true) return { title: "", stop: 0, until: 0, at, removed: true };
  if (typeof stop !== "number" || !Number.isSafeInteger(stop) || stop <= 0) return undefined;
  if (typeof until !== "number" || !Number.isSafeInteger(until) || until < 0) return undefined;
  return { title: typeof title === "string" ? cutKeptTitle(title) : "", stop, until, at };
}

/** The entries with a well-formed key and a valid value. */
export function parseKeptReplays(value: unknown): Record<string, KeptReplay> {
  const out: Record<string, KeptReplay> = {};
  if (!isRecord(value)) return out;
  for (const key of Object.keys(value)) {
    if (!KEPT_REPLAY_KEY_PATTERN.test(key)) continue;
    const entry = parseKeptReplay(value[key]);
    if (entry) out[key] = entry;
  }
  return out;
}
