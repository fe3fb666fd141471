// Catch-up programmes a viewer keeps for later, with removal tombstones, and the cap
// on replay resume positions.
import type { ResumePosition } from "../player/types";

export interface KeptReplay {
  /** At most 80 characters. */
  title: string;
  /** Seconds. */
  stop: number;
  /** End of the catch-up availability, seconds; 0 when unknown. */
  until: number;
  /** Milliseconds. */
  at: number;
  removed?: true;
}

const DAY_S = 86_400;
const TOMBSTONE_DAYS = 30;
const EXPIRED_DAYS = 7;
const MAX_PER_GROUP = 40;
export const MAX_REPLAY_RESUME = 50;

/** "<subscription id>:<channel id>_<programme start>". */
export function keptReplayKey(subscriptionId: string, channelId: number | string, start: number) {
  return `${subscriptionId}:${channelId}_${start}`;
}

function subscriptionOf(key: string): string {
  const colon = key.indexOf(":");
  return colon < 0 ? key : key.slice(0, colon);
}

function expired(entry: KeptReplay, nowS: number): boolean {
  if (entry.removed) return entry.at < (nowS - TOMBSTONE_DAYS * DAY_S) * 1000;
  const end = entry.until || entry.stop + TOMBSTONE_DAYS * DAY_S;
  return end < nowS - EXPIRED_DAYS * DAY_S;
}

/** Drops expired entries and keeps the 40 newest per subscription and kind; same object when unchanged. */
export function pruneKeptReplays(map: Record<string, KeptReplay>, nowS: number) {
  const groups = new Map<string, [string, KeptReplay][]>();
  let dropped = false;
  for (const key of Object.keys(map)) {
    const entry = map[key];
    if (expired(entry, nowS)) {
      dropped = true;
      continue;
    }
    const group = `${entry.removed ? 1 : 0}|${subscriptionOf(key)}`;
    const list = groups.get(group);
    if (list) list.push([key, entry]);
    else groups.set(group, [[key, entry]]);
  }
  const keep = new Set<string>();
  for (const list of groups.values()) {
    if (list.length > MAX_PER_GROUP) {
      dropped = true;
      list.sort((a, b) => b[1].at - a[1].at);
      list.length = MAX_PER_GROUP;
    }
    for (const [key] of list) keep.add(key);
  }
  if (!dropped) return map;
  const out: Record<string, KeptReplay> = {};
  for (const key of Object.keys(map)) if (keep.has(key)) out[key] = map[key];
  return out;
}

/** Keeps the newest 50 replay entries of the key's subscription, deleting the others in place. */
export function trimReplayResume(resume: Record<string, ResumePosition>, key: string): void {
  const prefix = `${subscriptionOf(key)}:replay:`;
  const replays = Object.keys(resume).filter((k) => k.startsWith(prefix));
  if (replays.length <= MAX_REPLAY_RESUME) return;
  replays.sort((a, b) => resume[b].at - resume[a].at);
  for (let i = MAX_REPLAY_RESUME; i < replays.length; i++) delete resume[replays[i]];
}
