// Playback settings the settings page offers: buffer sizes, still-watching delays, stream limit.
import type { BufferSize, StillWatchingHours } from "../app/state/types";

export type { BufferSize, StillWatchingHours };

/** The buffer sizes in their display order. */
export const BUFFER_SIZES: readonly BufferSize[] = ["low", "normal", "large", "xlarge"];

/** Seconds of media per buffer size. */
export interface BufferProfile {
  /** Loaded before playback starts. */
  start: number;
  /** Look-ahead of the Android native player. */
  ahead: number;
  /** Look-ahead of the web player. */
  webAhead: number;
}

export const BUFFER_PROFILES: Readonly<Record<BufferSize, Readonly<BufferProfile>>> = {
  low: { start: 0.5, ahead: 15, webAhead: 15 },
  normal: { start: 1, ahead: 50, webAhead: 30 },
  large: { start: 5, ahead: 90, webAhead: 90 },
  xlarge: { start: 10, ahead: 120, webAhead: 120 },
};

/** Hours without a key press before the still-watching question; 0 never asks. */
export const STILL_WATCHING_HOURS: readonly StillWatchingHours[] = [0, 2, 3, 4];

/** The most devices a subscription may be allowed to play at once. */
export const MAX_SIMULTANEOUS = 3;
