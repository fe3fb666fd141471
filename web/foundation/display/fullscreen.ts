// Full screen: the program's own window inside the program, the page's Fullscreen API in a
// browser, nothing in the Android host. One page-wide state, so that the F11 key and the
// menu's button share the same in-flight guard.
import { isAndroidShell, isInsideShell } from "../native/environment";
import { currentWindow } from "../native/window";

interface FullscreenState {
  readonly fullscreen: boolean;
  readonly busy: boolean;
  readonly error: boolean;
}

interface FullscreenBackend {
  read(): Promise<boolean>;
  /** Turns full screen on or off; `current` is the state just read. */
  write(on: boolean, current: boolean): Promise<void>;
  /** Calls `changed` whenever the state may have changed; answers the release. */
  watch(changed: () => void, failed: () => void): () => void;
}

const windowBackend: FullscreenBackend = {
  read: () => currentWindow().isFullscreen(),
  write: (on) => currentWindow().setFullscreen(on),
  watch(changed, failed) {
    let released = false;
    let unlisten: (() => Promise<void>) | undefined;
    currentWindow()
      .onResized(() => changed())
      .then(
        (stop) => {
          if (released) void stop().catch(() => {});
          else unlisten = stop;
        },
        () => {
          if (!released) failed();
        },
      );
    return () => {
      released = true;
      void unlisten?.().catch(() => {});
    };
  },
};

const pageBackend: FullscreenBackend = {
  read: async () => document.fullscreenElement != null,
  async write(on, current) {
    if (on && !current) await document.documentElement.requestFullscreen();
    else if (!on && current) await document.exitFullscreen();
  },
  watch(changed) {
    document.addEventListener("fullscreenchange", changed);
    return () => document.removeEventListener("fullscreenchange", changed);
  },
};

function backend(): FullscreenBackend | null {
  if (isAndroidShell || typeof document === "undefined") return null;
  return isInsideShell() ? windowBackend : pageBackend;
}

let state: FullscreenState = { fullscreen: false, busy: false, error: false };
let inFlight = false;
const listeners = new Set<() => void>();

function update(patch: Partial<FullscreenState>): void {
  const next = { ...state, ...patch };
  if (
    next.fullscreen === state.fullscreen &&
    next.busy === state.busy &&
    next.error === state.error
  ) {
    return;
  }
  state = next;
  for (const listener of Array.from(listeners)) listener();
}

export function fullscreenState(): FullscreenState {
  return state;
}

export function subscribeFullscreen(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Sets full screen (or its opposite when no value is given); dropped while a change runs. */
export async function setFullscreen(requested?: boolean): Promise<void> {
  const target = backend();
  if (!target || inFlight) return;
  inFlight = true;
  update({ busy: true, error: false });
  try {
    // The page reads its state at once, so the request stays inside the key press's activation.
    const current =
      target === pageBackend ? document.fullscreenElement != null : await target.read();
    await target.write(requested ?? !current, current);
    update({ fullscreen: await target.read() });
  } catch {
    update({ error: true });
  } finally {
    inFlight = false;
    update({ busy: false });
  }
}

/** The F11 key and the menu's button. */
export function toggleFullscreen(): void {
  void setFullscreen();
}

export function exitFullscreen(): void {
  void setFullscreen(false);
}

export function clearFullscreenError(): void {
  update({ error: false });
}

/**
 * Reads the state now and after every change notification until the returned release is
 * called; results that arrive after the release are dropped.
 */
export function watchFullscreen(): () => void {
  const target = backend();
  if (!target) return () => {};
  let live = true;
  const refresh = () => {
    target.read().then(
      (fullscreen) => {
        if (live) update({ fullscreen });
      },
      () => {
        if (live) update({ error: true });
      },
    );
  };
  refresh();
  const release = target.watch(refresh, () => {
    if (live) update({ error: true });
  });
  return () => {
    live = false;
    release();
  };
}

/** Test hook: back to the state at load. */
export function resetFullscreenState(): void {
  state = { fullscreen: false, busy: false, error: false };
  inFlight = false;
}
