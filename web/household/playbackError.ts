// The one error record of the player engines, built from the video element's and
// hls.js's own errors. Only the kind and the HTTP status steer what happens next.

export type PlaybackErrorKind = "network" | "decode" | "format" | "timeout" | "engine";

export interface PlaybackError {
  kind: PlaybackErrorKind;
  /** Where it came from: VIDEO_*, HLS_*, TS_*, MEDIA_TIMEOUT, LIVE_ENDED, NATIVE_PLAYER, or the Android player's own. */
  code: string;
  /** The HTTP status, only when it is one (100..599). */
  status?: number;
  /** Free text of the Android player. */
  detail?: string;
}

/** The value as an HTTP status, or undefined when it is none. */
export function httpStatus(value: unknown): number | undefined {
  return Number.isInteger(value) && (value as number) >= 100 && (value as number) <= 599
    ? (value as number)
    : undefined;
}

export function playbackError(
  kind: PlaybackErrorKind,
  code: string,
  status?: unknown,
): PlaybackError {
  const known = httpStatus(status);
  return known === undefined ? { kind, code } : { kind, code, status: known };
}

const VIDEO_ERRORS: Readonly<Record<number, [PlaybackErrorKind, string]>> = {
  2: ["network", "VIDEO_NETWORK"],
  3: ["decode", "VIDEO_DECODE"],
  4: ["format", "VIDEO_SOURCE"],
};

/** The record of a video element error code (MediaError.code); anything else is the engine's. */
export function videoErrorKind(code: number | null | undefined): PlaybackError {
  const known = typeof code === "number" ? VIDEO_ERRORS[code] : undefined;
  return known ? playbackError(...known) : playbackError("engine", "VIDEO_ENGINE");
}

/** The parts of hls.js's error data read here; every one may be missing. */
interface HlsErrorFields {
  type?: unknown;
  details?: unknown;
  response?: { code?: unknown } | null;
}

/** The record of a fatal hls.js error; the tests run in this order. */
export function hlsErrorKind(data: HlsErrorFields | null | undefined): PlaybackError {
  const details = typeof data?.details === "string" ? data.details.toLowerCase() : "";
  const status = data?.response?.code;
  if (details.includes("timeout")) return playbackError("timeout", "HLS_TIMEOUT", status);
  if (data?.type === "networkError") return playbackError("network", "HLS_NETWORK", status);
  if (details.includes("codec")) return playbackError("format", "HLS_CODEC");
  if (data?.type === "mediaError") return playbackError("decode", "HLS_DECODE");
  return playbackError("engine", "HLS_ENGINE");
}
