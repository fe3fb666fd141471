// What a playback engine hands the player screen for one session: the element, what it
// shows, and the operations. The web engine and the Android engine return this shape.
import type { RefObject } from "react";

export interface EngineView {
  /** Diagnostic line of the last fatal failure; "" otherwise. */
  diagnostic: string;
  notice: string;
  techInfo: string;
  audioMissing: boolean;
  paused: boolean;
  /** A start, a stall or a reconnect is under way. */
  waiting: boolean;
  /** The reconnect attempt in progress; 0 when none. */
  reconnecting: number;
  maxReconnects: number;
  /** Seconds. */
  time: number;
  /** Seconds; 0 while not finite. */
  duration: number;
  /** End of the last buffered range, seconds. */
  buffered: number;
  audioTracks: string[];
  audioTrack: number;
  subtitleTracks: string[];
  /** -1 = off. */
  subtitleTrack: number;
  qualities: string[];
  /** -1 = automatic. */
  quality: number;
  /** The view refused to start without a user gesture. */
  blocked: boolean;
  volume: number;
  muted: boolean;
}

interface EngineOperations {
  toggle(): void;
  seek(delta: number): void;
  seekTo(t: number): void;
  selectAudio(i: number): void;
  selectSubtitles(i: number): void;
  cycleQuality(): void;
  changeVolume(v: number): void;
  toggleMute(): void;
  /** The manual restart; answers whether the engine took it. */
  restart(): boolean;
}

export interface PlayerController extends EngineView, EngineOperations {
  videoRef: RefObject<HTMLVideoElement | null>;
}

export const MAX_RECONNECTS = 4;
export const START_VOLUME = 0.8;

/** What every session starts from. */
export function initialEngineView(): EngineView {
  return {
    diagnostic: "",
    notice: "",
    techInfo: "",
    audioMissing: false,
    paused: false,
    waiting: true,
    reconnecting: 0,
    maxReconnects: MAX_RECONNECTS,
    time: 0,
    duration: 0,
    buffered: 0,
    audioTracks: [],
    audioTrack: 0,
    subtitleTracks: [],
    subtitleTrack: -1,
    qualities: [],
    quality: -1,
    blocked: false,
    volume: START_VOLUME,
    muted: false,
  };
}

/** Whether the patch changes anything the view shows. */
export function changesView(view: EngineView, patch: Partial<EngineView>): boolean {
  for (const key in patch) {
    if (!Object.is(view[key as keyof EngineView], patch[key as keyof EngineView])) return true;
  }
  return false;
}

/** Operations that reach whichever session is current when they are called. */
export function sessionOperations(session: () => EngineOperations | null): EngineOperations {
  return {
    toggle: () => session()?.toggle(),
    seek: (delta) => session()?.seek(delta),
    seekTo: (t) => session()?.seekTo(t),
    selectAudio: (i) => session()?.selectAudio(i),
    selectSubtitles: (i) => session()?.selectSubtitles(i),
    cycleQuality: () => session()?.cycleQuality(),
    changeVolume: (v) => session()?.changeVolume(v),
    toggleMute: () => session()?.toggleMute(),
    restart: () => session()?.restart() ?? false,
  };
}
