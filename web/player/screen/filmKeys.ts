// The film view's remote keys, read in the capture phase so they reach the player before the
// dialog's own arrow moves. Each handled key is withheld from the page.
import { isRestartKey, remoteKeyAction } from "../../foundation/navigation/keys";
import { moveWithinRow } from "../../foundation/navigation/spatial";
import { SEEK_KEYS, SELECT_KEYS } from "./rules";

export interface FilmKeyContext {
  /** The still-watching question, a detail over the player, the panel or a prompt. */
  ignored(): boolean;
  error(): boolean;
  paused(): boolean;
  controlsShown(): boolean;
  replay(): boolean;
  video(): HTMLElement | null;
  progress(): HTMLElement | null;
  playButton(): HTMLElement | null;
  bar(): HTMLElement | null;
  /** The layer with the time line and the bar. */
  controls(): HTMLElement | null;
  retryButton(): HTMLElement | null;
  pendingSeek(): boolean;
  showControls(): void;
  toggle(): void;
  seekPress(direction: 1 | -1, repeat: boolean): void;
  commitSeek(): void;
  restart(): void;
  openTracks(): void;
  stopAndGoLive(): void;
  stop(): void;
  nextItem(): void;
  previousItem(): void;
}

const ARROWS = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);
const CONFIRM_KEYS = new Set(["Enter", "OK", "Select", "Accept"]);

const focus = (element: HTMLElement | null | undefined) => {
  element?.focus({ preventScroll: true });
  return !!element;
};

function focusPlay(c: FilmKeyContext): void {
  focus(c.playButton());
}

function focusProgress(c: FilmKeyContext): void {
  if (!focus(c.progress())) focusPlay(c);
}

/** Media keys: show the controls, act, then focus the progress (seeking) or play control. */
function mediaKey(event: KeyboardEvent, c: FilmKeyContext): boolean {
  const { key, repeat } = event;
  if (SEEK_KEYS.has(key)) {
    c.showControls();
    c.seekPress(key === "MediaRewind" ? -1 : 1, repeat);
    focusProgress(c);
    return true;
  }
  let act: (() => void) | null = null;
  if (key === "MediaPlayPause") act = repeat ? null : c.toggle;
  else if (key === "MediaPlay") act = c.paused() ? c.toggle : null;
  else if (key === "MediaPause") act = c.paused() ? null : c.toggle;
  else if (key === "MediaTrackNext") act = repeat ? null : c.nextItem;
  else if (key === "MediaTrackPrevious") act = repeat ? null : c.previousItem;
  else if (key === "MediaStop") {
    if (!repeat) c.stop();
    return true;
  } else return false;
  c.showControls();
  act?.();
  focusPlay(c);
  return true;
}

function remoteKey(event: KeyboardEvent, c: FilmKeyContext): boolean {
  if (isRestartKey(event)) {
    if (!event.repeat) c.restart();
    return true;
  }
  const action = remoteKeyAction(event);
  if (action === "info" || action === "menu") {
    if (!event.repeat || action === "menu") c.showControls();
    return true;
  }
  if (action === "tracks") {
    if (!event.repeat && !c.error()) c.openTracks();
    return true;
  }
  if (action === "live") {
    if (!event.repeat) c.stopAndGoLive();
    return true;
  }
  return false;
}

function progressKey(event: KeyboardEvent, c: FilmKeyContext): boolean {
  const { key, repeat } = event;
  if (key === "ArrowLeft" || key === "ArrowRight")
    c.seekPress(key === "ArrowLeft" ? -1 : 1, repeat);
  else if (key === "ArrowDown") focusPlay(c);
  else if (key === " ") {
    if (!repeat) c.toggle();
  } else if (CONFIRM_KEYS.has(key)) {
    if (repeat) return true;
    if (c.pendingSeek()) c.commitSeek();
    else focusPlay(c);
  } else return false;
  return true;
}

function barKey(event: KeyboardEvent, c: FilmKeyContext, bar: HTMLElement): boolean {
  const { key } = event;
  if (key === "ArrowLeft" || key === "ArrowRight") moveWithinRow(bar, key);
  else if (key === "ArrowUp") focusProgress(c);
  else if (key !== "ArrowDown") return false;
  return true;
}

/** True when the key was the film view's (the caller withholds it from the page). */
export function handleFilmKey(event: KeyboardEvent, c: FilmKeyContext): boolean {
  if (event.altKey || event.ctrlKey || event.metaKey || c.ignored()) return false;
  if (remoteKey(event, c) || mediaKey(event, c)) return true;
  const { key, repeat } = event;
  const navigation = ARROWS.has(key) || SELECT_KEYS.has(key);
  if (!navigation) return false;
  const active = document.activeElement;
  const video = c.video();
  if (c.error()) {
    if (active !== video) return false;
    focus(c.retryButton());
    return true;
  }
  const layer = c.controls();
  const inside = !!layer && active instanceof HTMLElement && layer.contains(active);
  if (!c.controlsShown() || !inside) {
    c.showControls();
    if (key === "ArrowLeft" || key === "ArrowRight") {
      c.seekPress(key === "ArrowLeft" ? -1 : 1, repeat);
      focusProgress(c);
    } else {
      if (key === " " && !repeat) c.toggle();
      focusPlay(c);
    }
    return true;
  }
  if (active === c.progress()) return progressKey(event, c);
  const bar = c.bar();
  if (bar && active instanceof HTMLElement && bar.contains(active)) return barKey(event, c, bar);
  return false;
}

/** Letting go of an arrow or a seek key applies the pending target. */
export function isSeekRelease(event: KeyboardEvent): boolean {
  return event.key === "ArrowLeft" || event.key === "ArrowRight" || SEEK_KEYS.has(event.key);
}
