// The parts of hls.js and mpegts.js the web engine uses, narrow enough for test doubles,
// and the lazy loads that keep each library in a chunk of its own.
import type { StreamLoaderModule } from "./streamLoader";
import { rangeReader, type RangeRead } from "./tsRanges";

/** Handlers receive (event name, data); only the data is read here. */
type HlsHandler = (event: string, data: never) => void;

export interface HlsTrackLike {
  name?: string;
  lang?: string;
}

export interface HlsLevelLike {
  height?: number;
  bitrate?: number;
}

export interface HlsInstance {
  on(event: string, handler: HlsHandler): void;
  loadSource(url: string): void;
  attachMedia(element: HTMLMediaElement): void;
  destroy(): void;
  recoverMediaError(): void;
  startLoad(startPosition?: number): void;
  readonly audioTracks: readonly HlsTrackLike[];
  audioTrack: number;
  readonly subtitleTracks: readonly HlsTrackLike[];
  subtitleTrack: number;
  subtitleDisplay: boolean;
  readonly levels: readonly HlsLevelLike[];
  currentLevel: number;
}

interface HlsEvents {
  ERROR: string;
  AUDIO_TRACKS_UPDATED: string;
  SUBTITLE_TRACKS_UPDATED: string;
  LEVELS_UPDATED: string;
  MANIFEST_PARSED: string;
  BUFFER_CODECS: string;
}

export interface HlsClass {
  new (config: Record<string, unknown>): HlsInstance;
  isSupported(): boolean;
  readonly Events: HlsEvents;
}

interface HlsChunk {
  Hls: HlsClass;
  /** Address of hls.js's worker script. */
  workerPath: string;
}

export interface TsPlayer {
  on(event: string, handler: (...args: never[]) => void): void;
  attachMediaElement(element: HTMLMediaElement): void;
  load(): void;
  destroy(): void;
}

export interface TsModule extends StreamLoaderModule {
  createPlayer(media: Record<string, unknown>, config: Record<string, unknown>): TsPlayer;
  getFeatureList(): { mseLivePlayback: boolean };
  LoggingControl: { enableAll: boolean };
  Events: { ERROR: string; MEDIA_INFO: string };
  ErrorTypes: { NETWORK_ERROR: string };
  ErrorDetails: {
    NETWORK_UNRECOVERABLE_EARLY_EOF: string;
    MEDIA_FORMAT_ERROR: string;
    MEDIA_FORMAT_UNSUPPORTED: string;
    MEDIA_CODEC_UNSUPPORTED: string;
  };
}

export interface EngineModules {
  loadHls(): Promise<HlsChunk>;
  loadMpegts(): Promise<TsModule>;
  /** Ranged reads of an on-demand TS file; without it such a file plays only from its start. */
  rangeReader?(address: string, signal: AbortSignal): RangeRead;
}

export const lazyEngineModules: EngineModules = {
  async loadHls() {
    const [hls, worker] = await Promise.all([
      import("hls.js"),
      import("hls.js/dist/hls.worker.js?url"),
    ]);
    return { Hls: hls.default as unknown as HlsClass, workerPath: worker.default };
  },
  async loadMpegts() {
    const module = await import("mpegts.js");
    return module.default as unknown as TsModule;
  },
  rangeReader,
};
