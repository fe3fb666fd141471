// Playback settings the settings page offers: buffer sizes, still-watching delays, stream limit.
import type { BufferSize, StillWatchingHours } from "../foundation/state/types";

export type { BufferSize, StillWatchingHours };

/** The buffer sizes in their display order. */
export const BUFFER_SIZES: readonly BufferSize[] = ["low", "normal", "large", "xlarge"];

/** True for exactly the four sizes; anything else saved is not restored. */
export function isBufferSize(value: unknown): value is BufferSize {
  return typeof value === "string" && (BUFFER_SIZES as readonly string[]).includes(value);
}

/** Seconds of media per buffer size; each player reads its row when it is created. */
interface BufferProfile {
  /** Android player: buffered before playback starts. */
  start: number;
  /** Android player: buffered before playback resumes after a stall. */
  rebuffer: number;
  /** Android player: buffered ahead while playing. */
  ahead: number;
  /** Web player, HLS: forward buffer length. */
  webAhead: number;
  /** Web player, live MPEG-TS: the least buffer kept while catching up. */
  liveRemain: number;
  /** Web player, live MPEG-TS: the latency beyond which it catches up. */
  liveMaxLatency: number;
  /** mpv cache length; "normal" matches what the native side uses when none is sent. */
  mpvCache: number;
}

export const BUFFER_PROFILES: Readonly<Record<BufferSize, Readonly<BufferProfile>>> = {
  low: {
    start: 0.5,
    rebuffer: 1,
    ahead: 15,
    webAhead: 15,
    liveRemain: 1,
    liveMaxLatency: 4,
    mpvCache: 5,
  },
  normal: {
    start: 1,
    rebuffer: 2,
    ahead: 50,
    webAhead: 30,
    liveRemain: 2,
    liveMaxLatency: 8,
    mpvCache: 10,
  },
  large: {
    start: 5,
    rebuffer: 8,
    ahead: 90,
    webAhead: 90,
    liveRemain: 5,
    liveMaxLatency: 15,
    mpvCache: 60,
  },
  xlarge: {
    start: 10,
    rebuffer: 15,
    ahead: 120,
    webAhead: 120,
    liveRemain: 10,
    liveMaxLatency: 25,
    mpvCache: 120,
  },
};

/** Hours without a key press before the still-watching question; 0 never asks. */
export const STILL_WATCHING_HOURS: readonly StillWatchingHours[] = [0, 2, 3, 4];
