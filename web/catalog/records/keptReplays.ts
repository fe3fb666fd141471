// Programmes a viewer keeps for later, with the removal records the household needs to
// learn of a removal: keys, expiry, caps and merging.
import { DAY_SECONDS } from "../guide/catchUp";

export interface KeptReplay {
  /** At most 80 characters. */
  title: string;
  /** The programme's stop, seconds. */
  stop: number;
  /** End of the catch-up availability, seconds; 0 when the channel gives no length. */
  until: number;
  /** Milliseconds of the last change. */
  at: number;
  removed?: true;
}

export type KeptReplays = Record<string, KeptReplay>;

const MAX_KEPT_REPLAYS = 40;
const KEPT_TOMBSTONE_DAYS = 30;
const KEPT_GRACE_DAYS = 7;
/** End of availability assumed for a kept programme whose channel gave no length. */
const FALLBACK_DAYS = 30;
const TITLE_MAX = 80;

/** "<subscription id>:<channel id>_<start>", the subscription id without ":" or "|". */
export const KEPT_REPLAY_KEY_PATTERN = /^[^:|]{1,80}:\d{1,12}_\d{1,12}$/;

export function keptReplayKey(
  subscriptionId: string,
  channelId: number | string,
  start: number,
): string {
  return `${subscriptionId}:${channelId}_${start}`;
}

/** At most 80 code points, never half of a surrogate pair. */
export function cutKeptTitle(title: string): string {
  let i = 0;
  for (let n = 0; n < TITLE_MAX && i < title.length; n++) {
    const c = title.charCodeAt(i);
    const pair = c >= 0xd800 && c <= 0xdbff && (title.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
    i += pair ? 2 : 1;
  }
  return i >= title.length ? title : title.slice(0, i);
}

function subscriptionOfKey(key: string): string {
  const colon = key.indexOf(":");
  return colon < 0 ? key : key.slice(0, colon);
}

/** `nowS` in seconds. */
function isKeptReplayExpired(entry: KeptReplay, nowS: number): boolean {
  if (entry.removed) return entry.at / 1000 < nowS - KEPT_TOMBSTONE_DAYS * DAY_SECONDS;
  const end = entry.until || entry.stop + FALLBACK_DAYS * DAY_SECONDS;
  return end < nowS - KEPT_GRACE_DAYS * DAY_SECONDS;
}

/** Drops expired entries and keeps the 40 newest per subscription and kind; the same map when
 * nothing goes, so that callers see by identity that nothing changed. */
export function pruneKeptReplays(map: KeptReplays, nowS: number = Date.now() / 1000): KeptReplays {
  const groups = new Map<string, [string, KeptReplay][]>();
  let dropped = false;
  for (const key of Object.keys(map)) {
    const entry = map[key];
    if (isKeptReplayExpired(entry, nowS)) {
      dropped = true;
      continue;
    }
    const group = `${subscriptionOfKey(key)}|${entry.removed ? 1 : 0}`;
    const list = groups.get(group);
    if (list) list.push([key, entry]);
    else groups.set(group, [[key, entry]]);
  }
  const keep = new Set<string>();
  for (const list of groups.values()) {
    if (list.length > MAX_KEPT_REPLAYS) {
      dropped = true;
      list.sort((a, b) => b[1].at - a[1].at);
      list.length = MAX_KEPT_REPLAYS;
    }
    for (const [key] of list) keep.add(key);
  }
  if (!dropped) return map;
  const out: KeptReplays = {};
  for (const key of Object.keys(map)) if (keep.has(key)) out[key] = map[key];
  return out;
}

/** Incoming entries win unless the current one is at least as recent; then pruned. */
export function mergeKeptReplays(
  current: KeptReplays,
  incoming: KeptReplays,
  nowS: number = Date.now() / 1000,
): KeptReplays {
  let out: KeptReplays | undefined;
  for (const key of Object.keys(incoming)) {
    const mine = Object.hasOwn(current, key) ? current[key] : undefined;
    if (mine && mine.at >= incoming[key].at) continue;
    out ??= { ...current };
    out[key] = incoming[key];
  }
  return pruneKeptReplays(out ?? current, nowS);
}

/** What the household receives of an entry. */
export function keptReplaySyncForm(
  entry: KeptReplay,
): { at: number; removed: true } | { title: string; stop: number; until: number; at: number } {
  if (entry.removed) return { at: entry.at, removed: true };
  return { title: entry.title, stop: entry.stop, until: entry.until, at: entry.at };
}

/** A stamp that beats the one it replaces even when the clock went back. */
function laterThan(previous: KeptReplay | undefined, nowMs: number): number {
  return Math.max(nowMs, (previous?.at ?? 0) + 1);
}

function entryOf(map: KeptReplays, key: string): KeptReplay | undefined {
  return Object.hasOwn(map, key) ? map[key] : undefined;
}

export interface KeptProgramme {
  title: string;
  start: number;
  stop: number;
}

/** The map with the programme kept under `key`, pruned. */
export function withKeptReplay(
  map: KeptReplays,
  key: string,
  programme: KeptProgramme,
  until: number,
  nowMs: number = Date.now(),
): KeptReplays {
  const entry: KeptReplay = {
    title: cutKeptTitle(programme.title),
    stop: programme.stop,
    until,
    at: laterThan(entryOf(map, key), nowMs),
  };
  return pruneKeptReplays({ ...map, [key]: entry }, nowMs / 1000);
}

/** The map with the entry under `key` turned into a removal record; the same map when there is
 * nothing to remove. */
export function withForgottenReplay(
  map: KeptReplays,
  key: string,
  nowMs: number = Date.now(),
): KeptReplays {
  const old = entryOf(map, key);
  if (!old || old.removed) return map;
  const removal: KeptReplay = {
    title: "",
    stop: 0,
    until: 0,
    at: laterThan(old, nowMs),
    removed: true,
  };
  return pruneKeptReplays({ ...map, [key]: removal }, nowMs / 1000);
}
