// One session of the web engine: one address on one video element, from the first request
// to its teardown. Every callback first checks that the session is still the current one.
import { playbackFollowUps } from "./followUps";
import { appStore } from "../household/state/store";
import { mainTexts } from "../i18n/main";
import { addCurrentToHistory, playExternally, registerPlayerTeardown } from "./controller";
import { AUDIO_PROBE_MS, AudioProbe } from "./audioProbe";
import type { EngineModules, HlsClass, HlsInstance, TsModule, TsPlayer } from "./engineModules";
import { createHlsInstance, hlsReconnectMode, hlsView } from "./hlsEngine";
import { isHttpAddress } from "./mediaFetch";
import { diagnosticLine, mediaErrorText, shouldFallBackToExternal } from "./mediaErrorText";
import { isChromiumView, isHlsAddress, isTsAddress } from "./playbackPath";
import { offerFailureToGates } from "../household/playbackGates";
import {
  hlsErrorKind,
  playbackError,
  videoErrorKind,
  type PlaybackError,
} from "../household/playbackError";
import {
  initialEngineView,
  MAX_RECONNECTS,
  START_VOLUME,
  type EngineView,
} from "./playerController";
import { progressSaver, type ProgressCallback } from "./resume";
import { recheckDeniedPlayback } from "./simultaneous";
import { textTrackLabels } from "./trackLabels";
import { createTsPlayer, tsFailure } from "./tsEngine";
import { readTsLayout, tsStartFor, type RangeRead, type TsLayout, type TsStart } from "./tsRanges";
import { noteChannelFailure } from "./zapping";

const LIVE_START_TIMEOUT_MS = 20_000;
const VOD_START_TIMEOUT_MS = 30_000;
const STALL_TIMEOUT_MS = 15_000;
const RECONNECT_RESET_MS = 30_000;
const PROGRESS_INTERVAL_MS = 10_000;
const RESUME_MARGIN_S = 30;

export type ItemKind = "live" | "replay" | "film";
type ReconnectMode = "media" | "network" | "reload";

const NEVER_RETRIED = new Set([401, 403, 404]);

interface SessionHost {
  modules: EngineModules;
  /** Receives every change of what the screen shows. */
  show(patch: Partial<EngineView>): void;
}

type Timer = ReturnType<typeof setTimeout>;

export class WebSession {
  private readonly kind: ItemKind;
  private readonly progress: ProgressCallback | null;
  private readonly resumeAt: number | undefined;
  private readonly channelId: number | undefined;
  private readonly replayOffset: number;
  private disposed = false;
  private failed = false;
  private started = false;
  private reconnects = 0;
  private stretchStart = 0;
  private firstPlaying = -1;
  private pendingSeek = 0;
  private reloading = false;
  private throttled = false;
  private archiveEnded = false;
  private resumeApplied = false;
  private lastProgress = 0;
  private userPaused = false;
  private waitTimer: Timer | null = null;
  private reconnectTimer: Timer | null = null;
  private probeTimer: ReturnType<typeof setInterval> | null = null;
  private probeDone = false;
  private readonly probe = new AudioProbe();
  /** Whether the engine reports an audio track; undefined when it cannot tell. */
  private engineAudio: boolean | undefined;
  private hls: HlsInstance | null = null;
  private Hls: HlsClass | null = null;
  private hlsWorker = "";
  private ts: TsPlayer | null = null;
  private tsModule: TsModule | null = null;
  /**
   * An on-demand TS file whose source reads in ranges: its layout, and the moment the open
   * player started at (the element counts from 0 there). Without one, it plays from 0.
   */
  private tsLayout: TsLayout | null = null;
  private tsReader: RangeRead | null = null;
  private tsBase = 0;
  private tsJump = 0;
  private readonly requests = new AbortController();
  private removeTeardown: (() => void) | null = null;
  private readonly detach: (() => void)[] = [];
  private tornDown = false;

  constructor(
    private readonly element: HTMLVideoElement,
    private readonly url: string,
    private readonly sessionId: string,
    private readonly host: SessionHost,
  ) {
    const p = appStore.getState().player;
    this.kind = p.replay ? "replay" : p.channelId !== undefined ? "live" : "film";
    this.channelId = p.channelId;
    this.replayOffset = p.replay && Number.isFinite(p.replay.offset) ? p.replay.offset : 0;
    this.resumeAt = p.resumeAt;
    this.progress = progressSaver();
  }

  /** Still the session the player shows. */
  private current(): boolean {
    return !this.disposed && appStore.getState().player.sessionId === this.sessionId;
  }

  private active(): boolean {
    return this.current() && !this.failed;
  }

  start(): void {
    this.attachEvents();
    const element = this.element;
    this.host.show(initialEngineView());
    element.volume = START_VOLUME;
    element.muted = false;
    this.armWait();
    if (isChromiumView()) this.probeTimer = setInterval(() => this.probeAudio(), AUDIO_PROBE_MS);
    this.removeTeardown = registerPlayerTeardown(() => this.teardown());
    this.open().catch(() => this.fail(this.elementError()));
  }

  // ---- opening ----

  private elementError(): PlaybackError {
    return videoErrorKind(this.element.error?.code);
  }

  private async open(): Promise<void> {
    const { url, element } = this;
    if (!isHttpAddress(url)) return this.fail(this.elementError());
    if (isTsAddress(url)) {
      const module = await this.host.modules.loadMpegts();
      if (!this.active()) return;
      if (module.getFeatureList().mseLivePlayback) {
        module.LoggingControl.enableAll = false;
        this.tsModule = module;
        const start = await this.tsStart();
        if (!this.active()) return;
        this.openTs(start);
        return;
      }
    }
    if (isHlsAddress(url)) {
      const { Hls, workerPath } = await this.host.modules.loadHls();
      if (!this.active()) return;
      if (Hls.isSupported()) {
        this.Hls = Hls;
        this.hlsWorker = workerPath;
        this.openHls(-1);
        return;
      }
      if (!element.canPlayType("application/vnd.apple.mpegurl"))
        return this.fail(this.elementError());
    }
    element.src = url;
    this.play();
  }

  private openHls(startPosition: number): void {
    const Hls = this.Hls!;
    const hls = createHlsInstance(Hls, this.hlsWorker, startPosition);
    this.hls = hls;
    const mine = () => this.hls === hls && this.active();
    hls.on(Hls.Events.ERROR, (_e, data: { fatal?: boolean; type?: unknown }) => {
      if (!mine() || !data?.fatal) return;
      this.reconnect(hlsErrorKind(data), hlsReconnectMode(data));
    });
    const refresh = () => {
      if (mine()) this.host.show(hlsView(hls));
    };
    hls.on(Hls.Events.AUDIO_TRACKS_UPDATED, refresh);
    hls.on(Hls.Events.SUBTITLE_TRACKS_UPDATED, refresh);
    hls.on(Hls.Events.LEVELS_UPDATED, refresh);
    hls.on(Hls.Events.BUFFER_CODECS, (_e, data: { audio?: unknown; audiovideo?: unknown }) => {
      if (mine()) this.engineAudio = !!(data?.audio || data?.audiovideo);
    });
    hls.on(Hls.Events.MANIFEST_PARSED, () => {
      if (!mine()) return;
      refresh();
      this.play();
    });
    hls.loadSource(this.url);
    hls.attachMedia(this.element);
  }

  /** Reads an on-demand file's layout; where the resume position lies when it has one. */
  private async tsStart(): Promise<TsStart | null> {
    // Films and episodes only: a replay's archive keeps its own end and offset.
    if (this.kind !== "film") return null;
    const reader = this.host.modules.rangeReader?.(this.url, this.requests.signal);
    if (!reader) return null;
    try {
      const layout = await readTsLayout(reader);
      if (!layout || !this.active()) return null;
      this.tsLayout = layout;
      this.tsReader = reader;
      // The resume position is where the file opens, not a seek once it has loaded.
      this.resumeApplied = true;
      const at = this.resumeAt;
      if (typeof at !== "number" || at < RESUME_MARGIN_S || at >= layout.duration - RESUME_MARGIN_S)
        return null;
      return await tsStartFor(layout, at, reader);
    } catch {
      return null;
    }
  }

  private openTs(start: TsStart | null = null): void {
    const module = this.tsModule!;
    const player = createTsPlayer(module, this.url, this.kind === "live", start?.byte ?? 0);
    this.ts = player;
    if (this.tsLayout) {
      this.tsBase = start?.time ?? 0;
      this.archiveEnded = false;
    }
    const mine = () => this.ts === player && this.active();
    player.on(module.Events.ERROR, (type: string, detail: string, info: { code?: unknown }) => {
      if (!mine()) return;
      const failure = tsFailure(module, type, detail, info, this.kind !== "live", this.started);
      if (failure === "ended") {
        this.archiveEnded = true;
        // The whole file is in: its length is known now, and a pending position can apply.
        this.onMetadata();
        this.onTime();
      } else if (failure.fatal) this.fail(failure.error);
      else this.reconnect(failure.error, "reload");
    });
    player.on(module.Events.MEDIA_INFO, (info: { hasAudio?: unknown }) => {
      if (mine() && typeof info?.hasAudio === "boolean") this.engineAudio = info.hasAudio;
    });
    player.attachMediaElement(this.element);
    player.load();
    this.play();
  }

  private play(): void {
    let started: Promise<void> | undefined;
    try {
      started = this.element.play();
    } catch (error) {
      this.playRefused(error);
      return;
    }
    started?.catch?.((error: unknown) => this.playRefused(error));
  }

  private playRefused(error: unknown): void {
    if (!this.active()) return;
    const name = (error as { name?: unknown } | null)?.name;
    if (name === "AbortError") return;
    if (name === "NotAllowedError") {
      this.stopWait();
      this.host.show({ blocked: true, paused: true, waiting: false });
      appStore.getState().setPlayer({ isLoading: false });
      return;
    }
    this.reconnect(this.elementError(), "reload");
  }

  // ---- element events ----

  private attachEvents(): void {
    const on = (name: string, handler: () => void) => {
      const guarded = () => {
        if (this.active()) handler();
      };
      this.element.addEventListener(name, guarded);
      this.detach.push(() => this.element.removeEventListener(name, guarded));
    };
    on("playing", () => this.onPlaying());
    on("pause", () => this.onPause());
    on("waiting", () => this.armWait());
    on("stalled", () => this.armWait());
    on("error", () => this.reconnect(this.elementError(), "media"));
    for (const name of ["timeupdate", "durationchange", "progress"]) on(name, () => this.onTime());
    on("loadedmetadata", () => this.onMetadata());
    on("loadedmetadata", () => {
      if (!this.hls) this.host.show({ subtitleTracks: textTrackLabels(this.element) });
    });
    on("ended", () => {
      // A live stream has no end: hls.js keeps the duration at the last fragment, so an
      // element that catches up with it ends there and stays paused while more arrives.
      if (this.kind === "live") return this.reconnect(playbackError("network", "LIVE_ENDED"));
      this.onPause();
      this.onEnded();
    });
  }

  private onPlaying(): void {
    this.stopWait();
    this.stopReconnect();
    this.throttled = false;
    this.reloading = false;
    const first = !this.started;
    this.started = true;
    this.stretchStart = Date.now();
    if (this.firstPlaying < 0) this.firstPlaying = this.element.currentTime;
    this.host.show({ waiting: false, reconnecting: 0, paused: false, blocked: false });
    appStore.getState().setPlayer({ isLoading: false, isPlaying: true, error: null });
    if (first) addCurrentToHistory();
  }

  private onPause(): void {
    this.stopWait();
    this.resetRule();
    this.host.show({ paused: true, waiting: false });
    appStore.getState().setPlayer({ isPlaying: false });
  }

  private bufferedEnd(): number {
    const ranges = this.element.buffered;
    return ranges && ranges.length > 0 ? ranges.end(ranges.length - 1) : 0;
  }

  /**
   * The element's duration; for an on-demand MPEG-TS item, whose stream never says, the
   * end of what was fetched once its body has ended. NaN while unknown.
   */
  private mediaDuration(): number {
    if (this.tsLayout) return this.tsLayout.duration;
    const d = this.element.duration;
    if (Number.isFinite(d)) return d;
    if (this.tsModule && this.kind !== "live" && this.archiveEnded) return this.bufferedEnd();
    return NaN;
  }

  /** The moment playing: the element's time, past the moment a file opened further in. */
  private position(): number {
    const t = this.element.currentTime;
    return this.tsBase + (Number.isFinite(t) ? t : 0);
  }

  private onTime(): void {
    if (this.reloading) return;
    const known = this.mediaDuration();
    const duration = Number.isFinite(known) ? known : 0;
    const buffered = this.tsBase + this.bufferedEnd();
    this.host.show({ time: this.position(), duration, buffered });
    this.reportProgress();
  }

  private onMetadata(): void {
    const element = this.element;
    const duration = this.mediaDuration();
    if (!Number.isFinite(duration)) return;
    if (this.pendingSeek > 0) {
      element.currentTime = Math.min(this.pendingSeek, duration);
      this.pendingSeek = 0;
      return;
    }
    if (this.resumeApplied) return;
    this.resumeApplied = true;
    const at = this.resumeAt;
    if (typeof at === "number" && at >= RESUME_MARGIN_S && at < duration - RESUME_MARGIN_S)
      element.currentTime = at;
  }

  private onEnded(): void {
    const position = this.position();
    if (playbackFollowUps.continueReplay(this.replayOffset + position, position)) return;
    playbackFollowUps.promptNextEpisode();
  }

  private reportProgress(): void {
    if (!this.progress) return;
    const duration = this.mediaDuration();
    if (this.kind !== "replay" && !Number.isFinite(duration)) return;
    const now = Date.now();
    if (this.lastProgress !== 0 && now - this.lastProgress <= PROGRESS_INTERVAL_MS) return;
    this.lastProgress = now;
    this.progress(this.position(), duration);
  }

  // ---- timers ----

  private resetRule(): void {
    if (this.stretchStart !== 0 && Date.now() - this.stretchStart > RECONNECT_RESET_MS)
      this.reconnects = 0;
    this.stretchStart = 0;
  }

  private armWait(): void {
    if (this.waitTimer !== null) return;
    if (this.archiveEnded) {
      this.host.show({ waiting: false, paused: true });
      return;
    }
    this.resetRule();
    this.host.show({ waiting: true });
    const limit = this.started
      ? STALL_TIMEOUT_MS
      : this.kind === "live"
        ? LIVE_START_TIMEOUT_MS
        : VOD_START_TIMEOUT_MS;
    this.waitTimer = setTimeout(() => {
      this.waitTimer = null;
      if (!this.active()) return;
      const error = playbackError("timeout", "MEDIA_TIMEOUT");
      if (this.started) this.reconnect(error, "network");
      else this.fail(error);
    }, limit);
  }

  private stopWait(): void {
    if (this.waitTimer !== null) clearTimeout(this.waitTimer);
    this.waitTimer = null;
  }

  private stopReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  // ---- reconnects ----

  private reconnect(error: PlaybackError, mode: ReconnectMode = "reload"): void {
    if (!this.active()) return;
    if (error.kind === "format" || (error.status !== undefined && NEVER_RETRIED.has(error.status)))
      return this.fail(error);
    if (this.reconnectTimer !== null) return;
    this.resetRule();
    if (this.started && this.kind === "live") {
      if (noteChannelFailure(this.channelId, Date.now())) return;
    }
    if (this.started && this.kind !== "live") playbackFollowUps.noteStall();
    if (this.reconnects >= (this.started ? MAX_RECONNECTS : 1)) return this.fail(error);
    const attempt = ++this.reconnects;
    this.stopWait();
    this.throttled = error.status === 429;
    this.host.show({ waiting: true, reconnecting: attempt });
    this.reconnectTimer = setTimeout(
      () => {
        this.reconnectTimer = null;
        this.throttled = false;
        if (!this.active()) return;
        if (attempt <= 2 && this.hls && mode === "media") this.hls.recoverMediaError();
        else if (attempt <= 2 && this.hls && mode === "network") this.hls.startLoad();
        else this.reopen();
        this.armWait();
      },
      1000 * 2 ** (attempt - 1),
    );
  }

  private reopen(): void {
    this.reloading = true;
    const element = this.element;
    if (this.ts || this.tsModule) {
      // Only a live channel goes back to the edge; anything else returns to where it got to.
      const position = this.kind === "live" ? 0 : element.currentTime;
      if (this.tsLayout) {
        void this.jumpTs(this.tsBase + position);
        return;
      }
      this.destroyEngines();
      if (position > 0) this.pendingSeek = position;
      this.openTs();
      return;
    }
    const position = this.kind === "live" ? 0 : element.currentTime;
    if (this.hls) {
      this.destroyEngines();
      this.openHls(position > 0 ? position : -1);
      return;
    }
    this.pendingSeek = position;
    element.src = this.url;
    this.play();
  }

  /** Opens the file again at the moment t: mpegts.js cannot seek in MPEG-TS itself. */
  private async jumpTs(t: number): Promise<void> {
    const layout = this.tsLayout!;
    const jump = ++this.tsJump;
    this.reloading = true;
    this.destroyEngines();
    this.host.show({ time: t, waiting: true });
    let start: TsStart | null = null;
    try {
      start = t > 0 ? await tsStartFor(layout, t, this.tsReader!) : null;
    } catch {
      // the file from its start, then
    }
    if (jump !== this.tsJump || !this.active()) return;
    this.openTs(start);
  }

  // ---- the end of a session ----

  private fail(error: PlaybackError): void {
    if (!this.active()) return;
    this.failed = true;
    const element = this.element;
    this.host.show({
      diagnostic: diagnosticLine(element, this.url, error),
      waiting: false,
      reconnecting: 0,
      paused: true,
    });
    this.stopWait();
    this.stopReconnect();
    this.destroyEngines();
    this.emptyElement();
    const state = appStore.getState();
    if (shouldFallBackToExternal(error, this.kind === "film")) {
      appStore.getState().setPlayer({ notice: mainTexts(state.locale).mpvFallback, error: null });
      void playExternally();
      return;
    }
    if (offerFailureToGates(error, this.sessionId)) return;
    appStore.getState().setPlayer({
      isLoading: false,
      isPlaying: false,
      error: mediaErrorText(state.locale, error, this.kind === "live"),
    });
    void recheckDeniedPlayback(error, this.sessionId);
  }

  private destroyEngines(): void {
    const { hls, ts } = this;
    this.hls = null;
    this.ts = null;
    try {
      hls?.destroy();
    } catch {
      // an engine that fails on its way out has nothing more to say
    }
    try {
      ts?.destroy();
    } catch {
      // as above
    }
  }

  private emptyElement(): void {
    const element = this.element;
    try {
      element.pause();
      element.removeAttribute("src");
      element.load();
    } catch {
      // an element already gone from the page
    }
  }

  private probeAudio(): void {
    if (this.probeDone || !this.current() || this.failed || this.userPaused) return;
    const element = this.element as HTMLVideoElement & { webkitAudioDecodedByteCount?: unknown };
    const verdict = this.probe.read({
      decoded: element.webkitAudioDecodedByteCount,
      readyState: element.readyState,
      position: element.currentTime,
      firstPlaying: this.firstPlaying,
      engineAudio: this.engineAudio,
    });
    if (verdict === "undecided") return;
    this.probeDone = true;
    if (verdict === "missing") this.host.show({ audioMissing: true });
  }

  /** Runs once: the controller's teardown, the screen's unmount, or a new address. */
  teardown(): void {
    if (this.tornDown) return;
    this.tornDown = true;
    if (!this.failed && !this.reloading && this.progress) {
      const duration = this.mediaDuration();
      if (this.kind === "replay" || Number.isFinite(duration))
        this.progress(this.position(), duration);
    }
    this.disposed = true;
    this.requests.abort();
    this.removeTeardown?.();
    this.stopWait();
    this.stopReconnect();
    if (this.probeTimer !== null) clearInterval(this.probeTimer);
    this.probeTimer = null;
    for (const undo of this.detach.splice(0)) undo();
    this.destroyEngines();
    this.emptyElement();
  }

  // ---- operations ----

  toggle(): void {
    const element = this.element;
    if (element.paused) {
      this.userPaused = false;
      const started = element.play();
      started?.catch?.((error: { name?: string }) => {
        if (this.active() && error?.name === "NotAllowedError") this.host.show({ blocked: true });
      });
    } else {
      this.userPaused = true;
      element.pause();
    }
  }

  private finiteDuration(): number | null {
    const d = this.mediaDuration();
    return Number.isFinite(d) ? d : null;
  }

  seek(delta: number): void {
    const d = this.finiteDuration();
    if (d === null) return;
    this.moveTo(clamp(this.position() + delta, 0, d));
  }

  seekTo(t: number): void {
    const d = this.finiteDuration();
    if (d === null) return;
    const position = clamp(t, 0, d);
    this.moveTo(position);
    this.host.show({ time: position });
  }

  /**
   * A moment the element holds is a seek; any other of a file read in ranges opens it there
   * (mpegts.js would empty its buffers for a seek it cannot make).
   */
  private moveTo(t: number): void {
    const inElement = t - this.tsBase;
    if (this.tsLayout && !this.holds(inElement)) {
      void this.jumpTs(t);
      return;
    }
    this.element.currentTime = inElement;
  }

  private holds(t: number): boolean {
    const ranges = this.element.buffered;
    for (let i = 0; i < (ranges?.length ?? 0); i++)
      if (t >= ranges.start(i) && t < ranges.end(i)) return true;
    return false;
  }

  selectAudio(i: number): void {
    const hls = this.hls;
    if (!hls || !hls.audioTracks[i]) return;
    hls.audioTrack = i;
    this.host.show({ audioTrack: i });
  }

  selectSubtitles(i: number): void {
    const hls = this.hls;
    if (hls && hls.subtitleTracks.length > 0) {
      hls.subtitleTrack = i;
      hls.subtitleDisplay = i >= 0;
    } else {
      const tracks = this.element.textTracks;
      if (!tracks || tracks.length === 0) return;
      for (let k = 0; k < tracks.length; k++) tracks[k].mode = k === i ? "showing" : "disabled";
    }
    this.host.show({ subtitleTrack: i });
  }

  cycleQuality(): void {
    const hls = this.hls;
    if (!hls || hls.levels.length === 0) return;
    const next = hls.currentLevel >= hls.levels.length - 1 ? -1 : hls.currentLevel + 1;
    hls.currentLevel = next;
    this.host.show({ quality: next });
  }

  changeVolume(v: number): void {
    const volume = clamp(v, 0, 1);
    this.element.volume = volume;
    this.host.show({ volume });
  }

  toggleMute(): void {
    this.element.muted = !this.element.muted;
    this.host.show({ muted: this.element.muted });
  }

  restart(): boolean {
    if (!this.active() || !this.started) return false;
    if (this.throttled) return true;
    this.stopWait();
    this.stopReconnect();
    this.reconnects = 0;
    this.stretchStart = 0;
    this.userPaused = false;
    this.host.show({ reconnecting: 0 });
    this.reopen();
    this.armWait();
    return true;
  }
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}
