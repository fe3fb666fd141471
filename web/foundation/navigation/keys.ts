// The key vocabulary: which key values and numeric codes mean Back, OK, restart
// and the global remote actions.

/** The key fields every test here reads; DOM and framework key events both carry them. */
export interface KeyLike {
  key?: string;
  keyCode?: number;
}

const BACK_KEYS = new Set(["Escape", "BrowserBack", "GoBack", "Back", "Backspace"]);
const BACK_CODES = new Set([10009, 461, 166]);

export function isBackKey(event: KeyLike): boolean {
  return BACK_KEYS.has(event.key ?? "") || BACK_CODES.has(event.keyCode ?? 0);
}

/** OK keys the page clicks itself; "Enter" is left to the browser on buttons. */
export const OK_KEYS: ReadonlySet<string> = new Set(["Select", "Accept", "OK"]);

type RemoteKeyAction = "restart" | "guide" | "info" | "menu" | "tracks" | "lastChannel" | "live";

const REMOTE_KEY_ACTIONS: Readonly<Record<string, Exclude<RemoteKeyAction, "restart">>> =
  Object.freeze({
    Guide: "guide",
    Info: "info",
    ContextMenu: "menu",
    F10: "menu",
    MediaAudioTrack: "tracks",
    ClosedCaptionToggle: "tracks",
    MediaLast: "lastChannel",
    TV: "live",
  });

export function isRestartKey(event: KeyLike): boolean {
  return event.key === "ColorF0Red" || event.key === "F1" || event.keyCode === 403;
}

export function remoteKeyAction(event: KeyLike): RemoteKeyAction | null {
  if (isRestartKey(event)) return "restart";
  const key = event.key ?? "";
  return Object.hasOwn(REMOTE_KEY_ACTIONS, key) ? REMOTE_KEY_ACTIONS[key] : null;
}

interface ChordLike {
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  defaultPrevented: boolean;
}

/** Cancelled events, text composition and Alt/Ctrl/Meta chords (and Shift unless allowed) are never acted on. */
export function isIgnoredKey(
  event: ChordLike & { isComposing?: boolean; nativeEvent?: { isComposing?: boolean } },
  allowShift = false,
): boolean {
  const composing = event.isComposing ?? event.nativeEvent?.isComposing ?? false;
  return (
    event.defaultPrevented ||
    composing ||
    event.altKey ||
    event.ctrlKey ||
    event.metaKey ||
    (!allowShift && event.shiftKey)
  );
}
