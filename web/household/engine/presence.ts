// Presence items of shared playback: who plays what on the household's subscription, and the
// requests to stop. They travel like sync items but are never stored: a presence is fresh for a
// short while after it was seen, then counts for nothing.
import { create } from "zustand";
import { isPlainObject } from "../../foundation/persistence/fields";
import type { PlayerState } from "../../foundation/state/playerRecord";
import { accountKey } from "../../catalog/accountKey";
import { valueDigest } from "../sync/recordKeys";
import { syncStore } from "../syncStore";
import { isUnsafeKey } from "./syncConfig";

export const presenceLifetime = 75_000;
export const presenceHeartbeat = 30_000;
export const sharedSyncInterval = 12_000;
export const syncFreshness = 15_000;
export const syncWaitLimit = 1_000;
export const stopPollInterval = 2_000;
export const stopDeadline = 15_000;
export const freeingWindow = 20_000;
export const freeingRetries = 3;
export const freeingRetryDelay = 3_000;
const presencePayloadSize = 360;
const presenceNameBytes = 80;

const RECEIVED_NAME_MAX = 40;
const RECEIVED_WHAT_MAX = 80;
const RECEIVED_ACCOUNT_MAX = 80;
const PAD_FIELD_BYTES = 9;
const BODY_MAX = presencePayloadSize - PAD_FIELD_BYTES;

export type PresenceKind = "live" | "replay" | "film" | "episode";
const KINDS: readonly PresenceKind[] = ["live", "replay", "film", "episode"];

export interface PresenceFields {
  name: string;
  what: string;
  kind: PresenceKind;
  account: string;
  since: number;
  until: number;
  at: number;
}

export interface PlayPresence extends PresenceFields {
  device: string;
  /** When this device saw it, ms. */
  seen: number;
}

export interface StopRequest {
  from: string;
  at: number;
  since?: number;
}

interface PresenceState {
  playing: Record<string, PlayPresence>;
  stops: Record<string, StopRequest>;
}

export const presenceStore = create<PresenceState>()(() => ({ playing: {}, stops: {} }));

/** The last stamp used or seen, per presence key. */
const keyClock = new Map<string, number>();

/** The stamp of a push of the key: above anything used or seen for it. */
export function nextPresenceStamp(key: string, now: number): number {
  const last = keyClock.get(key);
  const stamp = last === undefined ? now : Math.max(now, last + 1);
  keyClock.set(key, stamp);
  return stamp;
}

export function clearPresences(): void {
  keyClock.clear();
  presenceStore.setState({ playing: {}, stops: {} });
}

// Another household, or none: what was known of the previous one no longer applies.
syncStore.subscribe((state, previous) => {
  if (state.config?.secret !== previous.config?.secret) clearPresences();
});

const encoder = new TextEncoder();
const jsonBytes = (value: unknown) => encoder.encode(JSON.stringify(value)).length;
const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);
/** Cut by code points, so that no surrogate pair is split. */
const firstChars = (text: string, count: number) => Array.from(text).slice(0, count).join("");

function cutToFit(text: string, fits: (cut: string) => boolean): string {
  const chars = Array.from(text).slice(0, presencePayloadSize);
  while (chars.length > 0 && !fits(chars.join(""))) chars.pop();
  return chars.join("");
}

/** The JSON text of the presence, exactly 360 bytes of UTF-8 whatever its texts. */
export function presencePayload(fields: PresenceFields): string {
  const name = cutToFit(fields.name, (cut) => jsonBytes(cut) <= presenceNameBytes);
  const body = (what: string) => ({
    name,
    what,
    kind: fields.kind,
    account: fields.account,
    since: fields.since,
    until: fields.until,
    at: fields.at,
  });
  const what = cutToFit(fields.what, (cut) => jsonBytes(body(cut)) <= BODY_MAX);
  const record = body(what);
  const pad = " ".repeat(Math.max(0, BODY_MAX - jsonBytes(record)));
  return JSON.stringify({ ...record, pad });
}

function readPresence(value: unknown, device: string, seenAt: (at: number) => number) {
  if (typeof value === "string") {
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (!isPlainObject(value)) return null;
  const { name, what, kind, account, since, at, until } = value;
  if (typeof name !== "string" || typeof account !== "string") return null;
  if (!finite(since) || !finite(at) || !finite(until)) return null;
  const presence: PlayPresence = {
    device,
    name: firstChars(name, RECEIVED_NAME_MAX),
    what: typeof what === "string" ? firstChars(what, RECEIVED_WHAT_MAX) : "",
    kind: KINDS.includes(kind as PresenceKind) ? (kind as PresenceKind) : "film",
    account: firstChars(account, RECEIVED_ACCOUNT_MAX),
    since,
    at,
    until,
    seen: seenAt(at),
  };
  return presence;
}

function readStopRequest(value: unknown): StopRequest | null {
  if (!isPlainObject(value)) return null;
  const { from, at, since } = value;
  if (typeof from !== "string" || !finite(at)) return null;
  const request: StopRequest = { from: firstChars(from, RECEIVED_NAME_MAX), at };
  if (finite(since)) request.since = since;
  return request;
}

function without<T>(map: Record<string, T>, id: string): Record<string, T> {
  if (!Object.hasOwn(map, id)) return map;
  const next = { ...map };
  delete next[id];
  return next;
}

/** One pulled "x|" item. */
export function applyPresenceItem(
  key: string,
  value: unknown,
  stamp: number,
  now: number,
  previousLastSync: number,
): void {
  const last = keyClock.get(key);
  if (last !== undefined && last >= stamp) return;
  keyClock.set(key, stamp);
  const [, type, device] = key.split("|");
  if (!device || isUnsafeKey(device)) return;
  const { playing, stops } = presenceStore.getState();
  if (type === "play") {
    // After a long time offline an item may be old: it then counts from its own stamp.
    const recent = previousLastSync > 0 && now - previousLastSync <= presenceLifetime;
    const presence = readPresence(value, device, (at) => (recent ? now : Math.min(now, at)));
    presenceStore.setState({
      playing: presence ? { ...playing, [device]: presence } : without(playing, device),
    });
  } else if (type === "stop") {
    const request = readStopRequest(value);
    presenceStore.setState({
      stops: request ? { ...stops, [device]: request } : without(stops, device),
    });
  }
}

export function isPresenceFresh(presence: PlayPresence, now: number): boolean {
  return presence.seen + Math.min(presence.until - presence.at, presenceLifetime) > now;
}

/** Fresh presences of other devices on the account, the oldest playback first. */
export function otherPlayers(ownId: string, account: string, now: number): PlayPresence[] {
  return Object.values(presenceStore.getState().playing)
    .filter((p) => p.device !== ownId && p.account === account && isPresenceFresh(p, now))
    .sort((a, b) => a.since - b.since);
}

/** Whether the request is for the playback that started at `start`, not an earlier one. */
export function stopRequestApplies(request: StopRequest, start: number): boolean {
  return start > 0 && (request.since ?? request.at) >= start;
}

export function presenceAccountId(subscription: { baseUrl: string; username: string }): string {
  return valueDigest(accountKey(subscription));
}

type PlayingShape = Pick<
  PlayerState,
  "title" | "channelId" | "episodeId" | "episodeSeason" | "episodeNumber" | "replay"
>;

export function whatIsPlaying(player: PlayingShape): { kind: PresenceKind; what: string } {
  if (player.replay) return { kind: "replay", what: player.replay.title };
  if (player.channelId !== undefined) return { kind: "live", what: player.title };
  if (player.episodeId === undefined) return { kind: "film", what: player.title };
  const series = player.title.split(" · ")[0];
  const { episodeSeason: season, episodeNumber: number } = player;
  return {
    kind: "episode",
    what:
      season !== undefined && number !== undefined
        ? `${series} · S${season} E${number}`
        : player.title,
  };
}

export function whatIsPlayingText(
  presence: { kind: PresenceKind; what: string },
  labels: { live: string; replay: string },
): string {
  if (!presence.what) return "";
  if (presence.kind === "live") return `${labels.live} · ${presence.what}`;
  if (presence.kind === "replay") return `${labels.replay} · ${presence.what}`;
  return presence.what;
}
