// The single entry of every playback: integrated player or mpv, the gates, the session
// identifier, and mpv's commands queued one after another on one chain.
import { isAndroidShell, isInsideShell } from "../foundation/native/environment";
import { invokeCommand } from "../foundation/native/invoke";
import { randomUuid } from "../foundation/native/uuid";
import { appStore } from "../household/state/store";
import { baseTexts } from "../i18n/base";
import { alignCatchUpResume } from "./catchUpResume";
import {
  beginExternalPlayback,
  currentExternalPlayback,
  ensureEndedListener,
  ensureProgressListener,
  forgetExternalPlayback,
  launchErrorText,
  showLaunchError,
} from "./mpvSession";
import { checkPlaybackGates, releasePlaybackGates } from "../household/playbackGates";
import { BUFFER_PROFILES } from "./playbackSettings";
import { mpvLanguageList, trackChoice, type TrackChoice } from "./trackLanguages";
import { progressSaver, reachedPosition } from "./resume";

interface StartOptions {
  /** Keeps the player screen open across the start (restarts, zapping, version switches). */
  keepOpen?: boolean;
}

let pendingTeardown: (() => void) | null = null;
let externalCommandChain: Promise<void> = Promise.resolve();
// mpv launches asked for since the page loaded, and their count when a stop last found mpv
// gone: while the two differ (at first, as mpv may have been started before), mpv may play.
let launches = 0;
let stoppedAt = -1;

interface PendingStop {
  /** The launches asked for when it was queued. */
  launches: number;
  ok: Promise<boolean>;
}
let pendingStop: PendingStop | null = null;

const player = () => appStore.getState().player;

function queue(step: () => Promise<void>): Promise<void> {
  externalCommandChain = externalCommandChain.then(step, step).catch(() => {});
  return externalCommandChain;
}

/** Sets the teardown; the remover clears it while it is still that one. */
export function registerPlayerTeardown(teardown: () => void): () => void {
  pendingTeardown = teardown;
  return () => {
    if (pendingTeardown === teardown) pendingTeardown = null;
  };
}

export function runPlayerTeardown(): void {
  const teardown = pendingTeardown;
  pendingTeardown = null;
  teardown?.();
}

/** mpv plays films and episodes under "auto", everything under "external". */
function prefersExternalPlayer(): boolean {
  const { playbackPreference, player: p } = appStore.getState();
  if (playbackPreference === "external") return true;
  return (
    playbackPreference === "auto" &&
    p.channelId === undefined &&
    (p.movieId !== undefined || p.episodeId !== undefined)
  );
}

export function addCurrentToHistory(): void {
  const p = player();
  if (p.channelId !== undefined) appStore.getState().addToHistory(p.channelId);
  if (p.movieId !== undefined) appStore.getState().addToMovieHistory(p.movieId);
  if (p.seriesId !== undefined) appStore.getState().addToSeriesHistory(p.seriesId);
}

/** Runs `again` after an admission that had to wait; nothing after a refusal. */
function admitted(again: () => Promise<void>): true | Promise<void> {
  const answer = checkPlaybackGates();
  if (answer === true) return true;
  return answer.then((ok) => (ok ? again() : undefined));
}

export async function startPlayback({ keepOpen = false }: StartOptions = {}): Promise<void> {
  if (!player().url) return;
  if (!isAndroidShell && prefersExternalPlayer()) return playExternally();
  const gate = admitted(() => startPlayback({ keepOpen }));
  if (gate !== true) return gate;
  runPlayerTeardown();
  const url = player().url;
  const sessionId = randomUuid();
  // Without keepOpen the screen appears only once mpv is gone; once a stop has confirmed that,
  // waiting for the next one only delays the first frame by a round trip to the shell.
  const atOnce = keepOpen || stoppedAt === launches;
  appStore.getState().setPlayer({
    mode: atOnce ? "integrated" : undefined,
    sessionId,
    isLoading: true,
    isPlaying: false,
    error: null,
  });
  await stopExternalPlayer();
  if (atOnce) return;
  const now = player();
  if (now.sessionId === sessionId && now.url === url)
    appStore.getState().setPlayer({ mode: "integrated" });
}

function languageArguments(choice: TrackChoice | null) {
  if (!choice) return { audioLanguages: null, subtitleLanguages: null, subtitlesIfForeign: false };
  return {
    audioLanguages: choice.audio ? mpvLanguageList(choice.audio) : null,
    subtitleLanguages: choice.subtitles ? mpvLanguageList(choice.subtitles) : "",
    subtitlesIfForeign: choice.subtitlesIfForeign,
  };
}

/** The page's own start position: from the top unless it asked for one (catch-up never). */
function resumeSeconds(): number | null {
  const p = player();
  if (p.replay) return null;
  const at = p.resumeAt;
  return typeof at === "number" && Number.isFinite(at) && at > 0 ? at : null;
}

export function playExternally(): Promise<void> {
  if (isAndroidShell) return startPlayback({ keepOpen: true });
  const p = player();
  if (!p.url || (p.mode === "external" && p.isLoading)) return Promise.resolve();
  if (!isInsideShell()) {
    appStore.getState().setPlayerError(baseTexts(appStore.getState().locale).player.unavailable);
    return Promise.resolve();
  }
  const gate = admitted(playExternally);
  if (gate !== true) return gate;
  // A hand-over from a running built-in session continues where it got to.
  const reached = p.replay ? undefined : reachedPosition();
  if (reached !== undefined) appStore.getState().setPlayer({ resumeAt: reached });
  runPlayerTeardown();
  const url = alignCatchUpResume() ?? player().url!;
  const progress = progressSaver();
  const resumeAt = resumeSeconds();
  const item = player();
  const seriesId = item.episodeId !== undefined ? item.seriesId : undefined;
  const choice = item.channelId === undefined ? trackChoice(seriesId, item.movieId) : null;
  const playbackId = randomUuid();
  beginExternalPlayback({ playbackId, progress, seriesId });
  launches++;
  appStore.getState().setPlayer({
    mode: "external",
    sessionId: playbackId,
    isLoading: true,
    error: null,
    isPlaying: false,
    ended: undefined,
  });
  const current = () => currentExternalPlayback() === playbackId;
  return queue(async () => {
    try {
      if (!current()) return;
      await ensureEndedListener();
      await ensureProgressListener();
      if (!current()) return;
      await invokeCommand("play_with_mpv", {
        url,
        playbackId,
        resumeAt,
        cacheSecs: BUFFER_PROFILES[appStore.getState().bufferSize].mpvCache,
        ...languageArguments(choice),
      });
      if (!current()) return;
      appStore.getState().setPlayer({ isLoading: false, isPlaying: true });
      addCurrentToHistory();
    } catch {
      if (!current()) return;
      forgetExternalPlayback();
      releasePlaybackGates();
      showLaunchError();
    }
  });
}

/** Forgets the external playback (its later events are ignored) and stops mpv. */
export function stopExternalPlayer(): Promise<void> {
  const sessionId = player().sessionId;
  forgetExternalPlayback();
  if (!isInsideShell() || isAndroidShell) return Promise.resolve();
  // A stop not yet done with no launch queued after it leaves mpv as this one would: a start
  // right after the watcher's stop shares it instead of a second round trip to the shell.
  const stop = pendingStop?.launches === launches ? pendingStop : queueStop();
  return stop.ok.then((ok) => {
    if (!ok && player().sessionId === sessionId)
      appStore.getState().setPlayerError(launchErrorText());
  });
}

function queueStop(): PendingStop {
  const launchesBefore = launches;
  let ok = true;
  const stop: PendingStop = {
    launches: launchesBefore,
    ok: queue(async () => {
      try {
        await invokeCommand("stop_mpv");
        stoppedAt = launchesBefore;
      } catch {
        ok = false;
      } finally {
        if (pendingStop === stop) pendingStop = null;
      }
    }).then(() => ok),
  };
  pendingStop = stop;
  return stop;
}

/** Test hook: a page as just loaded. */
export function resetController(): void {
  pendingTeardown = null;
  stoppedAt = launches - 1;
  pendingStop = null;
  externalCommandChain = Promise.resolve();
}
