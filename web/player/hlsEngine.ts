// An hls.js instance for the web engine: its loader, buffer lengths and worker, and what
// the screen lists of its tracks and levels.
import { appStore } from "../household/state/store";
import type { HlsClass, HlsInstance } from "./engineModules";
import { MediaLoader } from "./mediaLoader";
import { BUFFER_PROFILES } from "./playbackSettings";
import type { EngineView } from "./playerController";
import { qualityLabel, trackLabel } from "./trackLabels";

const BACK_BUFFER_S = 30;

export function createHlsInstance(
  Hls: HlsClass,
  workerPath: string,
  startPosition: number,
): HlsInstance {
  const profile = BUFFER_PROFILES[appStore.getState().bufferSize];
  return new Hls({
    loader: MediaLoader,
    debug: false,
    enableWorker: true,
    workerPath,
    maxBufferLength: profile.webAhead,
    backBufferLength: BACK_BUFFER_S,
    startPosition,
  });
}

/** hls.js's own recovery for the first attempts: media errors and network errors differ. */
export function hlsReconnectMode(data: { type?: unknown }): "media" | "network" | "reload" {
  if (data.type === "mediaError") return "media";
  if (data.type === "networkError") return "network";
  return "reload";
}

export function hlsView(
  hls: HlsInstance,
): Pick<
  EngineView,
  "audioTracks" | "subtitleTracks" | "qualities" | "audioTrack" | "subtitleTrack" | "quality"
> {
  return {
    audioTracks: hls.audioTracks.map(trackLabel),
    subtitleTracks: hls.subtitleTracks.map(trackLabel),
    qualities: hls.levels.map(qualityLabel),
    audioTrack: Math.max(0, hls.audioTrack),
    subtitleTrack: hls.subtitleTrack,
    quality: hls.currentLevel,
  };
}
