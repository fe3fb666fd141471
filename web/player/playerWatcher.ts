// Whatever plays stops when its address, the source or the active subscription changes; a page
// writing a new item's address thus queues mpv's stop before the new start.
import { isAndroidShell, isInsideShell } from "../foundation/native/environment";
import { appStore, type AppState } from "../household/state/store";
import { runPlayerTeardown, stopExternalPlayer } from "./controller";
import { ensureEndedListener, ensureProgressListener } from "./mpvSession";

let stopWatching: (() => void) | null = null;

function changedPlayback(state: AppState, previous: AppState): boolean {
  return (
    state.player.url !== previous.player.url ||
    state.source !== previous.source ||
    state.activeProfileId !== previous.activeProfileId
  );
}

/** Starts the change watcher; a second call does nothing. */
export function watchPlayback(): void {
  if (stopWatching) return;
  stopWatching = appStore.subscribe((state, previous) => {
    if (!changedPlayback(state, previous)) return;
    runPlayerTeardown();
    void stopExternalPlayer();
  });
}

/** The watcher, and mpv's event listeners where mpv exists; once per page. */
export function startPlaybackServices(): void {
  watchPlayback();
  if (!isInsideShell() || isAndroidShell) return;
  // Failures are forgotten here; the next external start registers again.
  ensureEndedListener()
    .then(ensureProgressListener)
    .catch(() => {});
}

/** Test hook. */
export function stopPlaybackWatcher(): void {
  stopWatching?.();
  stopWatching = null;
}
