// Test doubles of the web engine's world: a video element that fires what the test says,
// and hls.js and mpegts.js classes that record how they were driven.
import type {
  EngineModules,
  HlsClass,
  HlsInstance,
  HlsLevelLike,
  HlsTrackLike,
  TsModule,
  TsPlayer,
} from "../engineModules";

export class FakeVideo extends EventTarget {
  currentTime = 0;
  duration = NaN;
  paused = true;
  readyState = 0;
  networkState = 0;
  volume = 1;
  muted = true;
  error: { code: number } | null = null;
  src = "";
  /** What play() answers: nothing (it plays) or a refusal of this name. */
  refuse: string | null = null;
  webkitAudioDecodedByteCount: unknown = undefined;
  textTracks: { label: string; language: string; mode: string }[] & { length: number } = [];
  buffered = { length: 0, end: () => 0 };
  plays = 0;
  loads = 0;

  play(): Promise<void> {
    this.plays++;
    if (this.refuse)
      return Promise.reject(Object.assign(new Error(this.refuse), { name: this.refuse }));
    this.paused = false;
    return Promise.resolve();
  }
  pause(): void {
    this.paused = true;
  }
  load(): void {
    this.loads++;
  }
  removeAttribute(name: string): void {
    if (name === "src") this.src = "";
  }
  canPlayType(): string {
    return "";
  }
  fire(name: string): void {
    this.dispatchEvent(new Event(name));
  }
  /** The element starts showing frames. */
  startPlaying(duration = NaN): void {
    this.duration = duration;
    this.readyState = 4;
    this.paused = false;
    this.fire("loadedmetadata");
    this.fire("playing");
  }
  asElement(): HTMLVideoElement {
    return this as unknown as HTMLVideoElement;
  }
}

const HLS_EVENTS = {
  ERROR: "hlsError",
  AUDIO_TRACKS_UPDATED: "hlsAudioTracksUpdated",
  SUBTITLE_TRACKS_UPDATED: "hlsSubtitleTracksUpdated",
  LEVELS_UPDATED: "hlsLevelsUpdated",
  MANIFEST_PARSED: "hlsManifestParsed",
  BUFFER_CODECS: "hlsBufferCodecs",
};

export class FakeHls implements HlsInstance {
  static Events = HLS_EVENTS;
  static supported = true;
  static instances: FakeHls[] = [];
  static isSupported(): boolean {
    return FakeHls.supported;
  }
  readonly handlers = new Map<string, ((event: string, data: never) => void)[]>();
  readonly calls: string[] = [];
  audioTracks: HlsTrackLike[] = [];
  audioTrack = 0;
  subtitleTracks: HlsTrackLike[] = [];
  subtitleTrack = -1;
  subtitleDisplay = false;
  levels: HlsLevelLike[] = [];
  currentLevel = -1;
  destroyed = false;

  constructor(readonly config: Record<string, unknown>) {
    FakeHls.instances.push(this);
  }
  on(event: string, handler: (event: string, data: never) => void): void {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
  }
  emit(event: string, data: unknown = {}): void {
    for (const h of this.handlers.get(event) ?? []) h(event, data as never);
  }
  fatal(type: string, details: string, code?: number): void {
    this.emit(HLS_EVENTS.ERROR, {
      fatal: true,
      type,
      details,
      response: code ? { code } : undefined,
    });
  }
  loadSource(url: string): void {
    this.calls.push(`loadSource ${url}`);
  }
  attachMedia(): void {
    this.calls.push("attachMedia");
  }
  destroy(): void {
    this.destroyed = true;
  }
  recoverMediaError(): void {
    this.calls.push("recoverMediaError");
  }
  startLoad(): void {
    this.calls.push("startLoad");
  }
}

export class FakeTsPlayer implements TsPlayer {
  readonly handlers = new Map<string, ((...args: never[]) => void)[]>();
  destroyed = false;
  loaded = false;
  constructor(
    readonly media: Record<string, unknown>,
    readonly config: Record<string, unknown>,
  ) {}
  on(event: string, handler: (...args: never[]) => void): void {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
  }
  emit(event: string, ...args: unknown[]): void {
    for (const h of this.handlers.get(event) ?? []) h(...(args as never[]));
  }
  attachMediaElement(): void {}
  load(): void {
    this.loaded = true;
  }
  destroy(): void {
    this.destroyed = true;
  }
}

export interface FakeTs extends TsModule {
  players: FakeTsPlayer[];
  live: boolean;
}

class FakeBaseLoader {
  _needStash = false;
  constructor(readonly type: string) {}
  destroy(): void {}
}

export function fakeTsModule(): FakeTs {
  const module = {
    players: [] as FakeTsPlayer[],
    live: true,
    createPlayer(media: Record<string, unknown>, config: Record<string, unknown>) {
      const player = new FakeTsPlayer(media, config);
      module.players.push(player);
      return player;
    },
    getFeatureList: () => ({ mseLivePlayback: module.live }),
    LoggingControl: { enableAll: true },
    Events: { ERROR: "error", MEDIA_INFO: "media_info" },
    ErrorTypes: { NETWORK_ERROR: "NetworkError" },
    ErrorDetails: {
      NETWORK_UNRECOVERABLE_EARLY_EOF: "UnrecoverableEarlyEof",
      MEDIA_FORMAT_ERROR: "MediaFormatError",
      MEDIA_FORMAT_UNSUPPORTED: "MediaFormatUnsupported",
      MEDIA_CODEC_UNSUPPORTED: "MediaCodecUnsupported",
    },
    BaseLoader: FakeBaseLoader,
    LoaderStatus: { kIdle: 0, kConnecting: 1, kBuffering: 2, kError: 3, kComplete: 4 },
    LoaderErrors: {
      OK: "OK",
      EXCEPTION: "Exception",
      HTTP_STATUS_CODE_INVALID: "HttpStatusCodeInvalid",
      CONNECTING_TIMEOUT: "ConnectingTimeout",
      EARLY_EOF: "EarlyEof",
      UNRECOVERABLE_EARLY_EOF: "UnrecoverableEarlyEof",
    },
  };
  return module as unknown as FakeTs;
}

/** The modules as the engine loads them, with a count of the chunk loads. */
export function fakeModules(
  ts: FakeTs = fakeTsModule(),
): EngineModules & { loads: string[]; ts: FakeTs } {
  const loads: string[] = [];
  return {
    loads,
    ts,
    loadHls: async () => {
      loads.push("hls");
      return { Hls: FakeHls as unknown as HlsClass, workerPath: "/hls.worker.js" };
    },
    loadMpegts: async () => {
      loads.push("mpegts");
      return ts;
    },
  };
}
