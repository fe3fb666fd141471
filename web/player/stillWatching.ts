// The still-watching check: after hours without any input during integrated playback, ask
// whether anyone is there, and stop when nobody answers, so a stream does not run all night
// and hold one of the subscription's connections. Playback in mpv is never stopped by it.
import { create } from "zustand";
import { appStore, type AppState } from "../household/state/store";

export const HOUR_MS = 3_600_000;
export const STILL_WATCHING_ANSWER_MS = 60_000;

interface StillWatchingState {
  /** The deadline in ms while the question is asked, else null. */
  asking: number | null;
}

export const stillWatchingStore = create<StillWatchingState>()(() => ({ asking: null }));

let lastActivityAt = Date.now();
let timer: ReturnType<typeof setTimeout> | null = null;

const ACTIVITY_EVENTS = ["keydown", "pointerdown", "touchstart", "wheel", "cancel"] as const;

function isWatchingIntegrated(state: AppState = appStore.getState()): boolean {
  const p = state.player;
  return !!p.url && p.mode === "integrated" && !p.error;
}

const asked = () => stillWatchingStore.getState().asking !== null;

function cancelTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

function withdraw(): void {
  cancelTimer();
  stillWatchingStore.setState({ asking: null });
}

function scheduleStillWatching(): void {
  if (asked()) return;
  cancelTimer();
  const state = appStore.getState();
  const hours = state.stillWatchingHours;
  if (hours === 0 || !isWatchingIntegrated(state)) return;
  const remaining = lastActivityAt + hours * HOUR_MS - Date.now();
  if (remaining > 0) {
    timer = setTimeout(scheduleStillWatching, remaining);
    return;
  }
  stillWatchingStore.setState({ asking: Date.now() + STILL_WATCHING_ANSWER_MS });
  timer = setTimeout(stopWatching, STILL_WATCHING_ANSWER_MS);
}

/** Input does not answer a question already asked; it only moves the next one. */
function noteActivity(): void {
  lastActivityAt = Date.now();
}

export function continueWatching(): void {
  lastActivityAt = Date.now();
  withdraw();
  scheduleStillWatching();
}

export function stopWatching(): void {
  withdraw();
  if (appStore.getState().player.url) appStore.getState().stopPlayback();
}

function onStateChange(state: AppState, previous: AppState): void {
  const p = state.player;
  const before = previous.player;
  if ((p.url && !before.url) || !!p.minimized !== !!before.minimized) noteActivity();
  const relevant =
    p.url !== before.url ||
    p.mode !== before.mode ||
    p.error !== before.error ||
    state.stillWatchingHours !== previous.stillWatchingHours;
  if (!relevant) return;
  if (asked() && !isWatchingIntegrated(state)) withdraw();
  scheduleStillWatching();
}

/** Listens for input and playback changes; the answer stops it (tests, a page going away). */
export function startStillWatching(): () => void {
  const options = { capture: true, passive: true } as const;
  for (const name of ACTIVITY_EVENTS) window.addEventListener(name, noteActivity, options);
  const unsubscribe = appStore.subscribe(onStateChange);
  scheduleStillWatching();
  return () => {
    for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, noteActivity, options);
    unsubscribe();
    withdraw();
  };
}
