// The integrated player's screen for one session: the video, what is drawn over it, and the
// film view's controls. The live view gets the frame here; its own controls live elsewhere.
import { createPortal } from "react-dom";
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { Modal } from "../../foundation/components/Modal";
import { cn } from "../../foundation/components/cn";
import { isTouch } from "../../foundation/display/deviceClasses";
import { isAndroidShell } from "../../foundation/native/environment";
import { markRestarted, restartAllowed, wasRestarted } from "../../foundation/navigation/restart";
import { setPictureMode, setPlayer, setView, stopPlayback } from "../state/actions";
import { appStore } from "../state/store";
import { displayTitle, playerTitle } from "../../catalog/displayTitles";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import {
  nextEpisodeTitle,
  playNextEpisode,
  playPreviousEpisode,
  previousEpisodeTitle,
} from "../../library/episodes/playlist";
import { detailOverlayStore, MatchDetailOverlay } from "../../live/matching/MatchDetailOverlay";
import {
  nextReplayableProgramme,
  playNextProgramme,
  playPreviousProgramme,
  previousReplayableProgramme,
} from "../../live/navigation";
import { returnToLive } from "../../player/catchUp";
import { playExternally, startPlayback } from "../../player/controller";
import { NextEpisodePrompt } from "../../player/NextEpisodePrompt";
import type { PlayerState } from "../../foundation/state/playerRecord";
import { usePlayerEngine } from "../../player/usePlayerEngine";
import { stillWatchingStore } from "../../player/stillWatching";
import { ErrorRow } from "../../player/screen/ErrorRow";
import { FilmControls } from "../../player/screen/FilmControls";
import { filmControls } from "../../player/screen/filmControlList";
import { handleFilmKey, isSeekRelease, type FilmKeyContext } from "../../player/screen/filmKeys";
import {
  backOutcome,
  BACK_TWICE_MS,
  CONTROLS_IDLE_MS,
  delayMinutes,
  endedPromptShows,
  leadPromptShows,
  NOTICE_CLEAR_MS,
  notYetAvailable,
  playerView,
  replayOffset,
  replayRestartAt,
  retryResumeAt,
  statusText,
  timeLine,
} from "../../player/screen/rules";
import { Seeker } from "../../player/screen/seeker";
import { StatusLayer } from "../../player/screen/StatusLayer";
import { TracksPanel } from "../../player/screen/TracksPanel";
import { useScreenVersions } from "./useScreenVersions";
import { useVideoHost } from "../../player/screen/useVideoHost";
import { LiveView, type LiveViewHandle } from "../../live/view/LiveView";
import { useLiveOptions } from "../../live/view/qualityChoice";
import { restartReplayAt } from "../../player/screen/replayRestart";

interface PlayerScreenProps {
  url: string;
  sessionId: string;
}

type Panel = { section: "tracks" | "options" } | null;

const FIT_CLASSES = {
  fit: "object-contain",
  fill: "object-cover",
  stretch: "object-fill",
} as const;

function screenTitle(
  p: Pick<PlayerState, "replay" | "title" | "channelId" | "seriesId" | "episodeId">,
) {
  return p.replay ? `${displayTitle(p.title, "live")} · ${p.replay.title}` : playerTitle(p);
}

export function PlayerScreen({ url, sessionId }: PlayerScreenProps) {
  const engine = usePlayerEngine(url, sessionId);
  const p = appStore(
    useShallow((s) => ({
      channelId: s.player.channelId,
      replay: s.player.replay,
      minimized: s.player.minimized,
      error: s.player.error,
      ended: s.player.ended === true,
      isPlaying: s.player.isPlaying,
      notice: s.player.notice,
      title: s.player.title,
      seriesId: s.player.seriesId,
      episodeId: s.player.episodeId,
      locale: s.locale,
      picture: s.pictureMode,
    })),
  );
  const asking = stillWatchingStore((s) => s.asking !== null);
  const detailOpen = detailOverlayStore((s) => s.over === "player" && s.open !== null);
  const t = mainTexts(p.locale);
  const view = playerView(p);
  const film = view === "film";
  const minimised = view === "minimised";
  const title = screenTitle(p);
  const offset = replayOffset(p.replay);

  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const [controlsShown, setControlsShown] = useState(true);
  const [idleRound, bumpIdle] = useReducer((n: number) => n + 1, 0);
  const [panel, setPanel] = useState<Panel>(null);
  const [hint, setHint] = useState(false);
  const [credits, setCredits] = useState(false);
  const [restarting, setRestarting] = useState(() => wasRestarted(sessionId));
  const lastBack = useRef<number | null>(null);
  const slot = useRef<HTMLDivElement>(null);
  const layer = useRef<HTMLDivElement>(null);
  const progress = useRef<HTMLInputElement>(null);
  const dialogArea = useRef<HTMLDivElement>(null);
  const host = useVideoHost(slot, minimised);
  const liveView = useRef<LiveViewHandle | null>(null);

  const live = useRef({ engine, p, view });
  live.current = { engine, p, view };

  const seeker = useMemo(
    () =>
      new Seeker({
        duration: () => live.current.engine.duration,
        position: () => live.current.engine.time,
        offset: () => replayOffset(live.current.p.replay),
        restartReplayAt: (s) => void restartReplayAt(s),
        seekTo: (s) => live.current.engine.seekTo(s),
        changed: redraw,
      }),
    [],
  );
  useEffect(() => () => seeker.dispose(), [seeker]);

  // Every session starts and ends with the picture fitted.
  useEffect(() => {
    setPictureMode("fit");
    return () => setPictureMode("fit");
  }, []);

  useEffect(() => {
    if (!engine.waiting) setRestarting(false);
  }, [engine.waiting]);

  // A notice of the central state goes after a while, unless another replaced it.
  useEffect(() => {
    if (!p.notice) return;
    const text = p.notice;
    const timer = setTimeout(() => {
      if (appStore.getState().player.notice === text) setPlayer({ notice: undefined });
    }, NOTICE_CLEAR_MS);
    return () => clearTimeout(timer);
  }, [p.notice]);

  useEffect(() => {
    if (!engine.audioMissing) return;
    setPlayer({ notice: t.audioToMpv });
    void playExternally();
  }, [engine.audioMissing, t.audioToMpv]);

  const hasNext = nextEpisodeTitle() !== "";
  const displayed = seeker.displayed();
  const promptInput = {
    view,
    isEpisode: p.episodeId !== undefined,
    hasNext,
    error: !!p.error,
    ended: p.ended,
    credits,
    duration: engine.duration,
    position: engine.time,
  };
  const leadPrompt = leadPromptShows(promptInput);
  const endedPrompt = endedPromptShows(promptInput);
  const prompt = leadPrompt || endedPrompt;
  const versions = useScreenVersions({
    film,
    optionsOpen: panel?.section === "options",
    offerAllowed: !p.error && !prompt,
    position: () => live.current.engine.time,
    closePanel: () => closePanel(),
    focusVideo: () => focusVideo(),
  });
  const controlsActive = film && !p.error && !prompt && !versions.offerShown;

  const showControls = useCallback(() => {
    setControlsShown(true);
    bumpIdle();
  }, []);

  // Minimised, the video is a preview in the live page: the focus stays where the viewer is.
  const focusVideo = useCallback(() => {
    if (live.current.view === "minimised") return;
    host.querySelector("video")?.focus({ preventScroll: true });
  }, [host]);

  useEffect(() => {
    if (!controlsShown || engine.paused || panel) return;
    const timer = setTimeout(() => {
      setControlsShown(false);
      focusVideo();
    }, CONTROLS_IDLE_MS);
    return () => clearTimeout(timer);
  }, [controlsShown, idleRound, engine.paused, panel, focusVideo]);

  useEffect(() => {
    if (!p.error || minimised) return;
    const frame = requestAnimationFrame(() =>
      dialogArea.current
        ?.querySelector<HTMLElement>("[data-player-retry]")
        ?.focus({ preventScroll: true }),
    );
    return () => cancelAnimationFrame(frame);
  }, [p.error, minimised]);

  const close = useCallback(() => {
    if (live.current.view === "film") stopPlayback();
    else setPlayer({ minimized: true });
  }, []);

  const retry = useCallback(() => {
    const resumeAt = retryResumeAt(live.current.view, live.current.engine.time);
    if (resumeAt !== undefined) setPlayer({ resumeAt });
    void startPlayback({ keepOpen: true });
  }, []);

  const restart = useCallback(() => {
    if (!restartAllowed()) return;
    setRestarting(true);
    const { engine: e, p: now } = live.current;
    const tookIt = !now.error && !now.replay ? e.restart() : false;
    const caughtUp =
      !tookIt && !now.error && now.replay
        ? restartReplayAt(replayRestartAt(now.replay, e.time))
        : false;
    if (!tookIt && !caughtUp) retry();
    const current = appStore.getState().player.sessionId;
    if (current) markRestarted(current);
  }, [retry]);

  const directSeek = useCallback((delta: number) => {
    const { engine: e, p: now } = live.current;
    const offsetNow = replayOffset(now.replay);
    if (e.time + delta < 0 && offsetNow > 0) restartReplayAt(offsetNow + e.time + delta);
    else e.seek(delta);
  }, []);

  const openPanel = useCallback((section: "tracks" | "options") => {
    setControlsShown(false);
    setPanel({ section });
  }, []);

  const versionControl = versions.versionControl;
  const closePanel = useCallback(() => {
    const section = panel?.section;
    setPanel(null);
    if (live.current.view !== "film") {
      focusVideo();
      if (section) liveView.current?.panelClosed(section);
      return;
    }
    showControls();
    const id = section === "tracks" ? "tracks" : versionControl ? "version" : "format";
    requestAnimationFrame(() =>
      layer.current
        ?.querySelector<HTMLElement>(`[data-player-key="${id}"]`)
        ?.focus({ preventScroll: true }),
    );
  }, [panel, focusVideo, showControls, versionControl]);

  const onBack = () => {
    const outcome = backOutcome({
      view,
      panelOpen: !!panel,
      offerShown: versions.offerShown,
      leadPrompt,
      endedPrompt,
      error: !!p.error,
      menuOpen: liveView.current?.menuOpen() ?? false,
      listOpen: liveView.current?.listOpen() ?? false,
      lastBackAt: lastBack.current,
      now: Date.now(),
    });
    if (outcome === "closePanel") closePanel();
    else if (outcome === "declineOffer") versions.decline();
    else if (outcome === "watchCredits") setCredits(true);
    else if (outcome === "closeMenu") liveView.current?.closeMenu();
    else if (outcome === "closeList") liveView.current?.closeList();
    else if (outcome === "hint") {
      lastBack.current = Date.now();
      setControlsShown(false);
      focusVideo();
      setHint(true);
    } else return false;
    return true;
  };

  useEffect(() => {
    if (!hint) return;
    const timer = setTimeout(() => setHint(false), BACK_TWICE_MS);
    return () => clearTimeout(timer);
  }, [hint]);

  const nextItem = () => void (p.replay ? playNextProgramme() : playNextEpisode());
  const previousItem = () => void (p.replay ? playPreviousProgramme() : playPreviousEpisode());

  const controls = filmControls(
    {
      texts: t,
      paused: engine.paused,
      hasDuration: Number.isFinite(engine.duration) && engine.duration > 0,
      replay: p.replay,
      previousEpisode: p.replay ? "" : previousEpisodeTitle(),
      nextEpisode: p.replay ? "" : nextEpisodeTitle(),
      previousProgramme: !!p.replay && previousReplayableProgramme() !== undefined,
      nextProgramme: !!p.replay && nextReplayableProgramme() !== undefined,
      qualities: engine.qualities,
      quality: engine.quality,
      android: isAndroidShell,
      versions: versionControl,
    },
    {
      toggle: engine.toggle,
      back: () => directSeek(-10),
      forward: () => engine.seek(10),
      previousEpisode: () => void playPreviousEpisode(),
      nextEpisode: () => void playNextEpisode(),
      previousProgramme: () => void playPreviousProgramme(),
      nextProgramme: () => void playNextProgramme(),
      live: () => void returnToLive(),
      tracks: () => openPanel("tracks"),
      options: () => openPanel("options"),
      restart,
      cycleQuality: engine.cycleQuality,
      external: () => void playExternally(),
    },
  );

  const keys = useRef<FilmKeyContext | null>(null);
  keys.current = {
    ignored: () => asking || detailOpen || !!panel || prompt || versions.offerShown,
    error: () => !!p.error,
    paused: () => engine.paused,
    controlsShown: () => controlsShown,
    replay: () => !!p.replay,
    video: () => host.querySelector("video"),
    progress: () => progress.current,
    playButton: () => layer.current?.querySelector<HTMLElement>("[data-play-button]") ?? null,
    bar: () => layer.current?.querySelector<HTMLElement>("[data-control-bar]") ?? null,
    controls: () => layer.current,
    retryButton: () =>
      dialogArea.current?.querySelector<HTMLElement>("[data-player-retry]") ?? null,
    pendingSeek: () => seeker.pending !== null,
    showControls,
    toggle: engine.toggle,
    seekPress: (direction, repeat) => seeker.press(direction, repeat),
    commitSeek: () => seeker.commit(),
    restart,
    openTracks: () => openPanel("tracks"),
    stopAndGoLive: () => {
      stopPlayback();
      setView("live");
    },
    stop: stopPlayback,
    nextItem,
    previousItem,
  };

  useEffect(() => {
    if (!film) return;
    const onDown = (event: KeyboardEvent) => {
      if (keys.current && handleFilmKey(event, keys.current)) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    const onUp = (event: KeyboardEvent) => {
      if (isSeekRelease(event)) seeker.commit();
    };
    window.addEventListener("keydown", onDown, true);
    window.addEventListener("keyup", onUp, true);
    return () => {
      window.removeEventListener("keydown", onDown, true);
      window.removeEventListener("keyup", onUp, true);
    };
  }, [film, seeker]);

  const onVideoKey = (event: React.KeyboardEvent<HTMLVideoElement>) => {
    const { key } = event;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (film && (key === "ArrowLeft" || key === "ArrowRight"))
      directSeek(key === "ArrowLeft" ? -10 : 10);
    else if (key === " ") {
      if (!event.repeat) engine.toggle();
    } else if (film && ["Enter", "Select", "Accept", "OK"].includes(key)) showControls();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  const onVideoPointer = () => {
    if (minimised) return;
    if (panel) closePanel();
    else if (view === "live") liveView.current?.videoClick();
    else if (controlsActive) {
      if (controlsShown) setControlsShown(false);
      else showControls();
    } else engine.toggle();
  };

  const onRange = (value: number) => {
    const target = value - offset;
    if (target < 0 || seeker.pending !== null) seeker.aim(target);
    else engine.seekTo(target);
  };

  const liveOptions = useLiveOptions(closePanel);

  const status = statusText({
    waiting: engine.waiting,
    error: p.error,
    blocked: engine.blocked,
    notYet: notYetAvailable(p, engine.time),
    reconnecting: engine.reconnecting,
    maxReconnects: engine.maxReconnects,
    restarting,
    isPlaying: p.isPlaying,
  });
  const notice = engine.notice || p.notice || "";
  const liveLabel =
    view === "live"
      ? engine.paused || p.error
        ? t.paused
        : p.replay?.delayed
          ? fillText(t.delayed, { n: delayMinutes(p.replay, engine.time, Date.now() / 1000) })
          : ""
      : "";
  const buffered = Math.floor(engine.buffered - engine.time);
  const details = [engine.techInfo, buffered > 0 ? fillText(t.bufferAhead, { n: buffered }) : ""]
    .filter(Boolean)
    .join(" · ");

  const video = (
    <video
      ref={engine.videoRef}
      playsInline
      preload="metadata"
      tabIndex={minimised ? -1 : 0}
      aria-label={title}
      onKeyDown={onVideoKey}
      onClick={onVideoPointer}
      onMouseMove={controlsActive ? showControls : undefined}
      className={cn(
        "h-full w-full outline-none",
        minimised ? "object-contain" : FIT_CLASSES[p.picture],
        isAndroidShell && "opacity-0",
      )}
      data-player-video=""
      data-url={url}
      data-waiting={engine.waiting}
      data-duration={engine.duration}
      data-reconnecting={engine.reconnecting}
      data-blocked={engine.blocked}
      data-audio-missing={engine.audioMissing}
      data-qualities={engine.qualities.join("|")}
      data-audio-tracks={engine.audioTracks.join("|")}
      data-subtitle-tracks={engine.subtitleTracks.join("|")}
      data-diagnostic={engine.diagnostic}
    />
  );

  return (
    <Modal
      open={!minimised}
      bare={(view === "live" && !p.error) || controlsActive || prompt}
      player
      page
      mediaNavigation
      label={title}
      title={title}
      initialFocus="[data-player-video]"
      onClose={close}
      onBack={onBack}
      className="h-screen max-h-none w-screen max-w-none overflow-hidden rounded-none border-0 bg-black p-0"
    >
      {/* Inside the dialog's tree, so the video's keys reach the dialog wherever it is drawn. */}
      {createPortal(video, host)}
      <div ref={dialogArea} data-player-screen={view} className="relative h-full w-full">
        <div ref={slot} data-video-slot="" className="absolute inset-0" />
        {liveLabel && (
          <div
            data-live-label=""
            className="absolute left-8 top-6 z-10 rounded bg-black/60 px-3 py-1 text-ink"
          >
            {liveLabel}
          </div>
        )}
        {film && controlsActive && (
          <FilmControls
            title={title}
            shown={controlsShown}
            line={timeLine(p.replay, engine.duration, displayed)}
            controls={controls}
            onRange={onRange}
            onClose={isTouch() || !isAndroidShell ? stopPlayback : undefined}
            closeLabel={seriesControlsTexts(p.locale).controls.close}
            barLabel={t.playback}
            progressLabel={t.playback}
            layerRef={layer}
            progressRef={progress}
            onPointer={showControls}
          />
        )}
        {panel && (
          <TracksPanel
            section={panel.section}
            audio={engine.audioTracks}
            audioIndex={engine.audioTrack}
            subtitles={engine.subtitleTracks}
            subtitleIndex={engine.subtitleTrack}
            onAudio={engine.selectAudio}
            onSubtitles={engine.selectSubtitles}
            picture={p.picture}
            onPicture={setPictureMode}
            details={details}
            choice={view === "live" ? liveOptions.choice : versions.choice}
            {...(view === "live" ? { optionsTitle: liveOptions.optionsTitle } : {})}
            onClose={closePanel}
          />
        )}
        {hint && (
          <div
            data-back-hint=""
            role="status"
            className="absolute left-1/2 top-8 z-30 -translate-x-1/2 rounded-md bg-black/75 px-4 py-2 text-ink"
          >
            {t.backToClose}
          </div>
        )}
        {notice && !minimised && (
          <div
            data-player-notice=""
            role="status"
            className="absolute right-8 top-20 z-30 max-w-md rounded-md bg-black/75 px-4 py-2 text-ink"
          >
            {notice}
          </div>
        )}
        <StatusLayer
          status={status}
          diagnostic={engine.diagnostic}
          spinner={engine.waiting && !p.error}
          texts={t}
        />
        {p.error && !prompt && (
          <ErrorRow
            texts={t}
            onRetry={retry}
            onLive={view === "live" && p.replay?.delayed ? () => void returnToLive() : undefined}
            onExternal={isAndroidShell ? undefined : () => void playExternally()}
          />
        )}
        {versions.offerDialog}
        {view === "live" && (
          <LiveView
            paused={engine.paused}
            position={engine.time}
            error={!!p.error}
            ignored={asking || detailOpen || !!panel}
            panelOpen={!!panel}
            toggle={engine.toggle}
            openPanel={openPanel}
            restart={restart}
            retry={retry}
            handle={liveView}
          />
        )}
        <MatchDetailOverlay over="player" />
        {prompt && (
          <NextEpisodePrompt
            title={nextEpisodeTitle()}
            onPlay={() => void playNextEpisode()}
            onClose={stopPlayback}
            onCredits={leadPrompt ? () => setCredits(true) : undefined}
          />
        )}
      </div>
    </Modal>
  );
}
