// The Android host's player plugin. The desktop program has no such plugin, so every call rejects
// there; callers ignore failures.
import { listenPluginEvent } from "./events";
import { invokeCommand } from "./invoke";
import type { PictureMode } from "../state/types";

interface DeviceInfo {
  manufacturer: string;
  model: string;
  television: boolean;
  [field: string]: unknown;
}

export interface BootStartState {
  television: boolean;
  on: boolean;
  overlayNeeded: boolean;
  overlayGranted: boolean;
}

/** "app": only the application's own system page opened; null or absent: no page opened. */
interface OverlaySettingsResult {
  opened?: string | null;
}

interface LastExitAnswer {
  note?: unknown;
}

/** Where the native picture is drawn; the rectangle in CSS pixels, absent when hidden. */
export interface NativeLayout {
  mode: "behind" | "above" | "hidden";
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  /** Hidden only: the window stays full screen. */
  keepFullscreen?: boolean;
}

/** Arguments of "play". */
export interface NativePlayRequest {
  url: string;
  live: boolean;
  startSeconds: number | null;
  userAgent: string;
  language: string | null;
  bufferStartMs?: number;
  bufferRebufferMs?: number;
  bufferAheadMs?: number;
  /** Films and episodes only; "" for none (subtitles: off). */
  audioLanguage?: string;
  subtitleLanguage?: string;
}

/** The plugin's events as it sends them; every field may be missing or of another type. */
export interface NativePlayerEvents {
  state: { state?: unknown; playing?: unknown; playWhenReady?: unknown };
  progress: { time?: unknown; duration?: unknown; buffered?: unknown };
  error: { kind?: unknown; code?: unknown; status?: unknown; detail?: unknown };
  tracks: {
    audio?: unknown;
    audioIndex?: unknown;
    text?: unknown;
    textIndex?: unknown;
    audioFlags?: unknown;
    textFlags?: unknown;
    audioLanguages?: unknown;
    textLanguages?: unknown;
    audioUnsupported?: unknown;
  };
  video: {
    width?: unknown;
    height?: unknown;
    fps?: unknown;
    codecs?: unknown;
    mime?: unknown;
    decoder?: unknown;
    audioDecoder?: unknown;
    dropped?: unknown;
  };
  tap: unknown;
  stopped: unknown;
}

export type NativePlayerEvent = keyof NativePlayerEvents;

export const NATIVE_PLAYER_EVENTS: readonly NativePlayerEvent[] = [
  "state",
  "progress",
  "error",
  "tracks",
  "video",
  "tap",
  "stopped",
];

export interface NativeSubscription {
  unregister(): Promise<void>;
}

const pixelRatio = () => {
  const ratio = typeof window === "undefined" ? NaN : window.devicePixelRatio;
  return Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
};

const plugin = <T>(command: string, args?: object) =>
  invokeCommand<T>(`plugin:zibplayer|${command}`, args);

export const nativePlayer = {
  play: (request: NativePlayRequest) => plugin<unknown>("play", request),
  stop: () => plugin<unknown>("stop"),
  pause: () => plugin<unknown>("pause"),
  resume: () => plugin<unknown>("resume"),
  seek: (seconds: number) => plugin<unknown>("seek", { seconds }),
  /** 0..1. */
  setVolume: (volume: number) => plugin<unknown>("set_volume", { volume }),
  setResizeMode: (mode: PictureMode) => plugin<unknown>("set_resize_mode", { mode }),
  /** Index -1 turns subtitles off. */
  selectTrack: (kind: "audio" | "text", index: number) =>
    plugin<unknown>("select_track", { kind, index }),
  on: <E extends NativePlayerEvent>(
    event: E,
    handler: (payload: NativePlayerEvents[E]) => void,
  ): Promise<NativeSubscription> => listenPluginEvent("zibplayer", event, handler),
  deviceInfo: () => plugin<DeviceInfo>("device_info"),
  setLayout: (layout: NativeLayout) =>
    plugin<unknown>("set_layout", { ...layout, scale: pixelRatio() }),
  exitApp: () => plugin<unknown>("exit_app"),
  bootStart: () => plugin<BootStartState>("boot_start"),
  setBootStart: (on: boolean) => plugin<BootStartState>("set_boot_start", { on }),
  openOverlaySettings: () => plugin<OverlaySettingsResult | null>("open_overlay_settings"),
  lastExit: () => plugin<LastExitAnswer | null>("last_exit"),
  /** Hands a downloaded package and its checksum to the system installer; rejects with why not. */
  installUpdate: (path: string, sha256: string) =>
    plugin<unknown>("install_update", { path, sha256 }),
  clearLastExit: () => plugin<unknown>("clear_last_exit"),
  /** The system keyboard of the search field. */
  showKeyboard: () => plugin<unknown>("show_keyboard"),
  hideKeyboard: () => plugin<unknown>("hide_keyboard"),
};

let nativeCallChain: Promise<unknown> = Promise.resolve();

/** Plugin calls reach the plugin one at a time, in order; a failed one does not stop the rest. */
export function queueNativeCall(call: () => Promise<unknown> | unknown): Promise<void> {
  const next = nativeCallChain.then(call).catch(() => {});
  nativeCallChain = next;
  return next.then(() => {});
}
