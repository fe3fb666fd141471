// What the page reads of the Android player's events: fields checked one by one (a wrong type
// counts as missing), the technical line, and the error detail without the account's secrets.
import type { Subscription } from "../../catalog/types";
import type { NativePlayerEvents } from "../../foundation/native/nativePlayer";
import {
  httpStatus,
  type PlaybackError,
  type PlaybackErrorKind,
} from "../../household/playbackError";

const finite = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

const nonNegative = (value: unknown): number | undefined => {
  const n = finite(value);
  return n !== undefined && n >= 0 ? n : undefined;
};

const text = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

const KNOWN_STATES = new Set(["idle", "buffering", "ready", "ended"]);

interface NativeState {
  state: string;
  playing: boolean;
  playWhenReady: boolean;
}

/** Null for a state this page does not know. */
export function readState(payload: NativePlayerEvents["state"] | null): NativeState | null {
  const playing = payload?.playing === true;
  const state = text(payload?.state);
  if (!playing && !KNOWN_STATES.has(state)) return null;
  return { state, playing, playWhenReady: payload?.playWhenReady === true };
}

interface NativeProgress {
  time: number;
  /** 0 while unknown. */
  duration: number;
  buffered: number;
}

/** Null without a usable position. */
export function readProgress(
  payload: NativePlayerEvents["progress"] | null,
): NativeProgress | null {
  const time = nonNegative(payload?.time);
  if (time === undefined) return null;
  return {
    time,
    duration: nonNegative(payload?.duration) ?? 0,
    buffered: nonNegative(payload?.buffered) ?? 0,
  };
}

const KINDS = new Set<PlaybackErrorKind>(["network", "decode", "format", "timeout", "engine"]);

export function readError(payload: NativePlayerEvents["error"] | null): PlaybackError {
  const kind = KINDS.has(payload?.kind as PlaybackErrorKind)
    ? (payload!.kind as PlaybackErrorKind)
    : "engine";
  const error: PlaybackError = { kind, code: text(payload?.code) || "NATIVE_PLAYER" };
  const status = httpStatus(payload?.status);
  if (status !== undefined) error.status = status;
  const detail = text(payload?.detail);
  if (detail) error.detail = detail;
  return error;
}

const strings = (value: unknown): string[] =>
  Array.isArray(value) ? value.map((v) => (typeof v === "string" ? v : "")) : [];

const flagLists = (value: unknown): string[][] => (Array.isArray(value) ? value.map(strings) : []);

const index = (value: unknown, length: number, none: number) =>
  Number.isInteger(value) && (value as number) >= 0 && (value as number) < length
    ? (value as number)
    : none;

export interface NativeTracks {
  audio: string[];
  audioIndex: number;
  text: string[];
  /** -1 = off. */
  textIndex: number;
  audioFlags: string[][];
  textFlags: string[][];
  audioLanguages: string[];
  textLanguages: string[];
  audioUnsupported: boolean;
}

export function readTracks(payload: NativePlayerEvents["tracks"] | null): NativeTracks {
  const audio = strings(payload?.audio);
  const textTracks = strings(payload?.text);
  return {
    audio,
    audioIndex: index(payload?.audioIndex, audio.length, 0),
    text: textTracks,
    textIndex: index(payload?.textIndex, textTracks.length, -1),
    audioFlags: flagLists(payload?.audioFlags),
    textFlags: flagLists(payload?.textFlags),
    audioLanguages: strings(payload?.audioLanguages),
    textLanguages: strings(payload?.textLanguages),
    audioUnsupported: payload?.audioUnsupported === true,
  };
}

/** "1920×1080 · 25 fps · avc1 · c2.decoder · audio c2.aac · 3 dropped", the parts present. */
export function techInfoLine(payload: NativePlayerEvents["video"] | null): string {
  const width = nonNegative(payload?.width);
  const height = nonNegative(payload?.height);
  const fps = nonNegative(payload?.fps);
  const dropped = nonNegative(payload?.dropped);
  const audioDecoder = text(payload?.audioDecoder);
  return [
    width && height ? `${Math.round(width)}×${Math.round(height)}` : "",
    fps ? `${Math.round(fps)} fps` : "",
    text(payload?.codecs) || text(payload?.mime),
    text(payload?.decoder),
    audioDecoder ? `audio ${audioDecoder}` : "",
    dropped !== undefined ? `${Math.round(dropped)} dropped` : "",
  ]
    .filter(Boolean)
    .join(" · ");
}

const MASK = "***";

/**
 * The plugin's detail for the screen: players put the stream address there, and the address
 * holds the account's user name and password. Both go, plain and URI-encoded; one line only.
 */
export function maskedDetail(
  detail: string,
  account: Pick<Subscription, "username" | "password"> | null | undefined,
): string {
  let line = detail.split(/[\r\n]/, 1)[0];
  const secrets = new Set<string>();
  for (const secret of [account?.password, account?.username]) {
    if (typeof secret !== "string" || secret === "") continue;
    secrets.add(secret);
    secrets.add(encodeURIComponent(secret));
  }
  // Longest first, so a secret inside another is not left half shown.
  for (const secret of [...secrets].sort((a, b) => b.length - a.length))
    line = line.split(secret).join(MASK);
  return line.trim();
}
