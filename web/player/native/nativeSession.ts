// One session of the Android player plugin: one address from the first "play" to its teardown.
// Every event and timer first checks that the session is still the one the player shows.
import { playbackFollowUps } from "../followUps";
import { programUserAgent } from "../../foundation/native/environment";
import { appStore } from "../../household/state/store";
import { tvPanelsMovedEvent } from "../../foundation/navigation/useFocusedPanel";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { addCurrentToHistory, registerPlayerTeardown } from "../controller";
import { mediaErrorText } from "../mediaErrorText";
import {
  NATIVE_PLAYER_EVENTS,
  nativePlayer,
  queueNativeCall,
  type NativeLayout,
  type NativePlayerEvent,
  type NativePlayRequest,
  type NativeSubscription,
} from "../../foundation/native/nativePlayer";
import { offerFailureToGates } from "../../household/playbackGates";
import { playbackError, type PlaybackError } from "../../household/playbackError";
import { BUFFER_PROFILES } from "../playbackSettings";
import { initialEngineView, type EngineView } from "../playerController";
import { progressSaver, type ProgressCallback } from "../resume";
import { recheckDeniedPlayback } from "../simultaneous";
import { trackLabels } from "../trackLabels";
import { rememberSeriesTracks, toLanguageCode, trackChoice } from "../trackLanguages";
import { noteChannelFailure } from "../zapping";
import {
  maskedDetail,
  readError,
  readProgress,
  readState,
  readTracks,
  techInfoLine,
  type NativeTracks,
} from "./nativeReadings";

const NATIVE_TIMINGS = {
  reconnects: 4,
  liveStartMs: 20_000,
  startMs: 30_000,
  stallMs: 15_000,
  resetMs: 30_000,
} as const;
const THROTTLE_WAITS_S = [10, 30] as const;
const NATIVE_NOTICE_MS = 8000;
const LAYOUT_PERIOD_MS = 250;
const PROGRESS_INTERVAL_MS = 10_000;
const RESUME_MARGIN_S = 30;

/** On the root element while the picture is drawn behind the page. */
const NATIVE_VIDEO_CLASS = "native-video";

interface NativeSessionHost {
  show(patch: Partial<EngineView>): void;
  video(): HTMLVideoElement | null;
}

type Timer = ReturnType<typeof setTimeout>;

const queue = (call: () => Promise<unknown>) => void queueNativeCall(call);

export class NativeSession {
  private readonly live: boolean;
  private readonly film: boolean;
  private readonly channelId: number | undefined;
  private readonly seriesId: number | undefined;
  private readonly episode: boolean;
  private readonly replayOffset: number;
  private readonly resumeAt: number | undefined;
  private readonly progress: ProgressCallback | null;
  private disposed = false;
  private failed = false;
  private started = false;
  private reconnects = 0;
  private throttleWaits = 0;
  private throttling = false;
  private stretchStart = 0;
  private lastTime = 0;
  private lastDuration = 0;
  private lastReport = 0;
  private paused = false;
  private volume = 1;
  private muted = false;
  private foreignSubtitles: string | null = null;
  private tracks: NativeTracks | null = null;
  private waitTimer: Timer | null = null;
  private reconnectTimer: Timer | null = null;
  private noticeTimer: Timer | null = null;
  private layoutTimer: ReturnType<typeof setInterval> | null = null;
  private lastLayout = "";
  private subscriptions: NativeSubscription[] = [];
  private removeTeardown: (() => void) | null = null;
  private tornDown = false;
  private readonly relayout = () => this.updateLayout();

  constructor(
    private readonly url: string,
    private readonly sessionId: string,
    private readonly host: NativeSessionHost,
  ) {
    const p = appStore.getState().player;
    this.channelId = p.channelId;
    this.live = p.channelId !== undefined && !p.replay;
    this.film = p.channelId === undefined;
    this.seriesId = p.seriesId;
    this.episode = p.episodeId !== undefined && p.seriesId !== undefined;
    this.replayOffset = p.replay && Number.isFinite(p.replay.offset) ? p.replay.offset : 0;
    this.resumeAt = p.resumeAt;
    this.progress = progressSaver();
  }

  private current(): boolean {
    return !this.disposed && appStore.getState().player.sessionId === this.sessionId;
  }

  private active(): boolean {
    return this.current() && !this.failed;
  }

  start(): void {
    this.host.show({ ...initialEngineView(), volume: 1 });
    this.armWait();
    this.removeTeardown = registerPlayerTeardown(() => this.teardown());
    this.startLayoutLoop();
    void this.subscribe();
  }

  private async subscribe(): Promise<void> {
    const answers = await Promise.allSettled(
      NATIVE_PLAYER_EVENTS.map((event) =>
        nativePlayer.on(event, (payload) => this.onEvent(event, payload)),
      ),
    );
    const handles = answers.flatMap((a) => (a.status === "fulfilled" ? [a.value] : []));
    if (this.disposed) return void unregisterAll(handles);
    this.subscriptions = handles;
    if (handles.length < answers.length) return this.fail(playbackError("engine", "NATIVE_PLAYER"));
    this.play(this.live ? null : (this.resumeAt ?? null));
    this.updateLayout();
  }

  // ---- playing ----

  private request(start: number | null): NativePlayRequest {
    const state = appStore.getState();
    const request: NativePlayRequest = {
      url: this.url,
      live: this.live,
      startSeconds: this.live ? null : start,
      userAgent: programUserAgent() ?? "",
      language: state.locale || null,
    };
    if (state.bufferSize !== "normal") {
      const profile = BUFFER_PROFILES[state.bufferSize];
      request.bufferStartMs = Math.round(profile.start * 1000);
      request.bufferRebufferMs = Math.round(profile.rebuffer * 1000);
      request.bufferAheadMs = Math.round(profile.ahead * 1000);
    }
    if (this.film) {
      const p = state.player;
      const choice = trackChoice(p.seriesId, p.movieId);
      this.foreignSubtitles = choice.subtitlesIfForeign ? choice.subtitles : null;
      request.audioLanguage = choice.audio ?? "";
      request.subtitleLanguage = choice.subtitles ?? "";
    }
    return request;
  }

  private play(start: number | null): void {
    const startedBefore = this.started;
    queue(async () => {
      if (!this.active()) return;
      await nativePlayer.play(this.request(start));
    });
    queue(async () => {
      if (this.active() && this.effectiveVolume() !== 1)
        await nativePlayer.setVolume(this.effectiveVolume());
    });
    if (startedBefore && start !== null && start > 0 && start < RESUME_MARGIN_S)
      queue(async () => {
        if (this.active()) await nativePlayer.seek(start);
      });
  }

  private playAgain(): void {
    this.play(this.live ? null : this.lastTime);
  }

  private effectiveVolume(): number {
    return this.muted ? 0 : this.volume;
  }

  // ---- timers ----

  private resetRule(): void {
    if (this.stretchStart !== 0 && Date.now() - this.stretchStart > NATIVE_TIMINGS.resetMs)
      this.reconnects = 0;
    this.stretchStart = 0;
  }

  private armWait(): void {
    if (this.waitTimer !== null) return;
    this.resetRule();
    this.host.show({ waiting: true });
    const limit = this.started
      ? NATIVE_TIMINGS.stallMs
      : this.live
        ? NATIVE_TIMINGS.liveStartMs
        : NATIVE_TIMINGS.startMs;
    this.waitTimer = setTimeout(() => {
      this.waitTimer = null;
      if (!this.active()) return;
      const error = playbackError("timeout", "MEDIA_TIMEOUT");
      if (this.started) this.reconnect(error);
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
    this.throttling = false;
  }

  private notice(text: string): void {
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.host.show({ notice: text });
    this.noticeTimer = setTimeout(() => {
      this.noticeTimer = null;
      if (this.current()) this.host.show({ notice: "" });
    }, NATIVE_NOTICE_MS);
  }

  // ---- reconnects and failures ----

  private reconnect(error: PlaybackError): void {
    if (!this.active()) return;
    const pending = this.reconnectTimer !== null;
    if (error.status === 429) {
      if (!this.started || this.throttleWaits >= THROTTLE_WAITS_S.length || pending)
        return this.fail(error);
      const seconds = THROTTLE_WAITS_S[this.throttleWaits++];
      this.stopWait();
      this.host.show({ waiting: true });
      this.notice(fillText(mainTexts(appStore.getState().locale).throttledRetry, { n: seconds }));
      this.throttling = true;
      this.later(seconds * 1000);
      return;
    }
    if (
      error.kind === "format" ||
      error.kind === "decode" ||
      error.status === 401 ||
      error.status === 403 ||
      (error.status === 404 && !(this.live && this.started))
    )
      return this.fail(error);
    if (pending) return;
    this.resetRule();
    if (this.started && this.live && noteChannelFailure(this.channelId, Date.now())) return;
    if (this.started && !this.live) playbackFollowUps.noteStall();
    if (this.reconnects >= (this.started ? NATIVE_TIMINGS.reconnects : 1)) return this.fail(error);
    const attempt = ++this.reconnects;
    this.stopWait();
    this.host.show({ waiting: true, reconnecting: attempt });
    this.later(1000 * 2 ** (attempt - 1));
  }

  /** Plays again after the wait and watches the start. */
  private later(ms: number): void {
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      this.throttling = false;
      if (!this.active()) return;
      this.playAgain();
      this.armWait();
    }, ms);
  }

  private fail(error: PlaybackError): void {
    if (!this.active()) return;
    this.failed = true;
    this.stopWait();
    this.stopReconnect();
    queue(() => nativePlayer.stop());
    this.updateLayout();
    const state = appStore.getState();
    const detail = error.detail
      ? ` · ${maskedDetail(error.detail, activeXtreamSubscription(state))}`
      : "";
    const status = error.status === undefined ? "" : ` HTTP ${error.status}`;
    this.host.show({
      diagnostic: `${error.code}${status} · android${detail}`,
      waiting: false,
      reconnecting: 0,
      paused: true,
    });
    if (offerFailureToGates(error, this.sessionId)) return;
    appStore.getState().setPlayer({
      isLoading: false,
      isPlaying: false,
      error: mediaErrorText(state.locale, error, this.live),
    });
    void recheckDeniedPlayback(error, this.sessionId);
  }

  // ---- events ----

  private onEvent(event: NativePlayerEvent, payload: unknown): void {
    if (!this.current()) return;
    if (this.failed && event !== "video" && event !== "tap" && event !== "stopped") return;
    const p = (payload ?? null) as never;
    switch (event) {
      case "state":
        return this.onState(p);
      case "progress":
        return this.onProgress(p);
      case "error":
        return this.reconnect(readError(p));
      case "tracks":
        return this.onTracks(p);
      case "video":
        return this.host.show({ techInfo: techInfoLine(p) });
      case "tap":
        if (appStore.getState().player.minimized)
          appStore.getState().setPlayer({ minimized: false });
        return;
      case "stopped":
        return appStore.getState().stopPlayback();
    }
  }

  private onState(payload: Parameters<typeof readState>[0]): void {
    const state = readState(payload);
    if (!state) return;
    if (state.playing) {
      this.stopWait();
      const first = !this.started;
      this.started = true;
      this.stretchStart = Date.now();
      this.paused = false;
      this.host.show({ waiting: false, reconnecting: 0, paused: false });
      appStore.getState().setPlayer({ isLoading: false, isPlaying: true, error: null });
      if (first) addCurrentToHistory();
    } else if (state.state === "buffering" && state.playWhenReady) this.armWait();
    else if (state.state === "ended") {
      if (this.live) this.reconnect(playbackError("network", "LIVE_ENDED"));
      else this.onEnded();
    } else if (state.state === "ready" && !state.playWhenReady) {
      this.stopWait();
      this.resetRule();
      this.paused = true;
      this.host.show({ waiting: false, paused: true });
      appStore.getState().setPlayer({ isPlaying: false });
    }
  }

  private onEnded(): void {
    this.stopWait();
    const played = this.lastTime;
    if (this.progress && this.lastDuration > 0) {
      this.progress(this.lastDuration, this.lastDuration);
      this.lastReport = Date.now();
    }
    if (playbackFollowUps.continueReplay(this.replayOffset + played, played)) return;
    if (playbackFollowUps.promptNextEpisode()) return;
    appStore.getState().stopPlayback();
  }

  private onProgress(payload: Parameters<typeof readProgress>[0]): void {
    const progress = readProgress(payload);
    if (!progress) return;
    this.lastTime = progress.time;
    this.lastDuration = this.live ? 0 : progress.duration;
    this.host.show({
      time: progress.time,
      duration: this.lastDuration,
      buffered: progress.buffered,
    });
    if (this.live || !this.progress) return;
    // A film's position counts only with its length; a replay's length is the programme's.
    if (this.film && this.lastDuration <= 0) return;
    const now = Date.now();
    if (this.lastReport !== 0 && now - this.lastReport <= PROGRESS_INTERVAL_MS) return;
    this.lastReport = now;
    this.progress(progress.time, this.lastDuration);
  }

  private onTracks(payload: Parameters<typeof readTracks>[0]): void {
    const tracks = readTracks(payload);
    this.tracks = tracks;
    let textIndex = tracks.textIndex;
    const pending = this.foreignSubtitles;
    const audioLanguage = toLanguageCode(tracks.audioLanguages[tracks.audioIndex]);
    if (pending && audioLanguage && textIndex >= 0) {
      if (audioLanguage === pending) {
        textIndex = -1;
        queue(() => nativePlayer.selectTrack("text", -1));
      }
      this.foreignSubtitles = null;
    }
    const texts = mainTexts(appStore.getState().locale);
    this.host.show({
      audioTracks: trackLabels(tracks.audio, tracks.audioFlags, texts),
      audioTrack: tracks.audioIndex,
      subtitleTracks: trackLabels(tracks.text, tracks.textFlags, texts),
      subtitleTrack: textIndex,
    });
    if (tracks.audioUnsupported) this.notice(texts.audioUnsupported);
  }

  // ---- layout ----

  private startLayoutLoop(): void {
    this.layoutTimer = setInterval(this.relayout, LAYOUT_PERIOD_MS);
    window.addEventListener("resize", this.relayout);
    window.addEventListener(tvPanelsMovedEvent, this.relayout);
  }

  private stopLayoutLoop(): void {
    if (this.layoutTimer !== null) clearInterval(this.layoutTimer);
    this.layoutTimer = null;
    window.removeEventListener("resize", this.relayout);
    window.removeEventListener(tvPanelsMovedEvent, this.relayout);
  }

  private layout(): NativeLayout {
    const minimised = appStore.getState().player.minimized === true;
    const element = this.host.video();
    const rect = element?.isConnected ? element.getBoundingClientRect() : null;
    const modalOpen = document.querySelector("dialog[open]:not([data-player])") !== null;
    if (!this.failed && rect && rect.width > 0 && rect.height > 0 && !(minimised && modalOpen))
      return {
        mode: minimised ? "above" : "behind",
        x: Math.round(rect.left),
        y: Math.round(rect.top),
        width: Math.round(rect.width),
        height: Math.round(rect.height),
      };
    return this.failed && !minimised
      ? { mode: "hidden", keepFullscreen: true }
      : { mode: "hidden" };
  }

  private updateLayout(): void {
    if (this.disposed) return;
    const layout = this.layout();
    document.documentElement.classList.toggle(NATIVE_VIDEO_CLASS, layout.mode === "behind");
    const text = JSON.stringify(layout);
    if (text === this.lastLayout) return;
    this.lastLayout = text;
    queue(() => nativePlayer.setLayout(layout));
  }

  // ---- the end ----

  /** Runs once: the controller's teardown, the screen's unmount, or a new address. */
  teardown(): void {
    if (this.tornDown) return;
    this.tornDown = true;
    if (!this.failed && !this.live && this.progress)
      this.progress(this.lastTime, this.lastDuration);
    this.disposed = true;
    this.removeTeardown?.();
    this.stopWait();
    this.stopReconnect();
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.stopLayoutLoop();
    document.documentElement.classList.remove(NATIVE_VIDEO_CLASS);
    queue(() => nativePlayer.stop());
    queue(() => nativePlayer.setLayout({ mode: "hidden" }));
    void unregisterAll(this.subscriptions.splice(0));
  }

  // ---- operations ----

  toggle(): void {
    if (!this.active()) return;
    this.paused = !this.paused;
    const paused = this.paused;
    this.host.show({ paused });
    queue(() => (paused ? nativePlayer.pause() : nativePlayer.resume()));
  }

  seekTo(t: number): void {
    if (!this.active() || !(this.lastDuration > 0) || !Number.isFinite(t)) return;
    const seconds = Math.min(Math.max(t, 0), this.lastDuration);
    this.lastTime = seconds;
    this.host.show({ time: seconds });
    queue(() => nativePlayer.seek(seconds));
  }

  seek(delta: number): void {
    this.seekTo(this.lastTime + delta);
  }

  selectAudio(i: number): void {
    const tracks = this.tracks;
    if (!this.active() || !tracks || i < 0 || i >= tracks.audio.length) return;
    this.host.show({ audioTrack: i });
    queue(() => nativePlayer.selectTrack("audio", i));
    if (this.episode)
      rememberSeriesTracks(this.seriesId, { audio: toLanguageCode(tracks.audioLanguages[i]) });
  }

  selectSubtitles(i: number): void {
    const tracks = this.tracks;
    if (!this.active() || !(i === -1 || (tracks && i >= 0 && i < tracks.text.length))) return;
    this.host.show({ subtitleTrack: i });
    queue(() => nativePlayer.selectTrack("text", i));
    if (!this.episode) return;
    const language = i === -1 ? null : toLanguageCode(tracks?.textLanguages[i]);
    if (i === -1 || language) rememberSeriesTracks(this.seriesId, { subtitles: language });
  }

  changeVolume(v: number): void {
    if (!this.active() || !Number.isFinite(v)) return;
    this.volume = Math.min(Math.max(v, 0), 1);
    this.host.show({ volume: this.volume });
    this.sendVolume();
  }

  toggleMute(): void {
    if (!this.active()) return;
    this.muted = !this.muted;
    this.host.show({ muted: this.muted });
    this.sendVolume();
  }

  private sendVolume(): void {
    const volume = this.effectiveVolume();
    queue(() => nativePlayer.setVolume(volume));
  }

  cycleQuality(): void {}

  restart(): boolean {
    if (!this.active() || !this.started) return false;
    if (this.throttling) return true;
    this.stopWait();
    this.stopReconnect();
    this.reconnects = 0;
    this.stretchStart = 0;
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.host.show({ reconnecting: 0, notice: "" });
    this.playAgain();
    this.armWait();
    return true;
  }
}

async function unregisterAll(handles: readonly NativeSubscription[]): Promise<void> {
  await Promise.all(handles.map((h) => h.unregister().catch(() => {})));
}
