// Tells held keys from fresh presses, also for remotes that never set the repeat flag.
// One detector listens on the window in the capture phase from the moment this module
// loads, so every key event is marked before any handler asks.

const REPEAT_GAP_MS = 60;
const REPEAT_HOLD_MS = 1000;

/** The fields of a key event the detector reads. */
export interface DetectedKey {
  key?: string;
  code?: string;
  keyCode?: number;
  repeat?: boolean;
  timeStamp: number;
  isTrusted?: boolean;
}

interface RepeatDetector {
  keyDown(event: DetectedKey): void;
  keyUp(event: DetectedKey): void;
  /** Every key counts as released (window blur, page hidden). */
  releaseAll(): void;
  marked(event: object): boolean;
}

function identity(event: DetectedKey): string {
  return event.key || event.code || String(event.keyCode ?? 0);
}

export function createRepeatDetector(): RepeatDetector {
  const records = new Map<string, { at: number; up: boolean }>();
  const marks = new WeakMap<object, boolean>();
  let releaseSeen = false;

  const repeated = (event: DetectedKey, previous: { at: number; up: boolean } | undefined) => {
    if (event.repeat) return true;
    if (!previous) return false;
    const d = event.timeStamp - previous.at;
    if (d >= 0 && d < REPEAT_GAP_MS) return true;
    return releaseSeen && !previous.up && d >= 0 && d < REPEAT_HOLD_MS;
  };

  return {
    keyDown(event) {
      // Injected keys carry their own repeat flag; only the user's own presses are counted.
      if (event.isTrusted === false) return;
      const id = identity(event);
      const previous = records.get(id);
      records.set(id, { at: event.timeStamp, up: false });
      marks.set(event, repeated(event, previous));
    },
    keyUp(event) {
      if (event.isTrusted === false) return;
      releaseSeen = true;
      const record = records.get(identity(event));
      if (record) record.up = true;
    },
    releaseAll() {
      for (const record of records.values()) record.up = true;
    },
    marked: (event) => marks.get(event) === true,
  };
}

const pageDetector = createRepeatDetector();

if (typeof window !== "undefined") {
  window.addEventListener("keydown", (e) => pageDetector.keyDown(e), true);
  window.addEventListener("keyup", (e) => pageDetector.keyUp(e), true);
  window.addEventListener("blur", () => pageDetector.releaseAll());
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") pageDetector.releaseAll();
  });
}

/** A held key: flagged by the platform, or marked by the page's detector. */
export function isKeyRepeat(event: { repeat?: boolean; nativeEvent?: object } | object): boolean {
  const e = event as { repeat?: boolean; nativeEvent?: object };
  if (e.repeat) return true;
  return pageDetector.marked(e.nativeEvent ?? event);
}
