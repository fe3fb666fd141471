// Device classes from media queries: phone, touch and phone-landscape, as root classes and
// hooks. The Android host switches them off for good on a television.
import { useSyncExternalStore } from "react";

export const PHONE_QUERY =
  "(pointer: coarse) and (max-width: 899px), (pointer: coarse) and (max-height: 500px)";
const TOUCH_QUERY = "(pointer: coarse)";
const PHONE_LANDSCAPE_QUERY =
  "(pointer: coarse) and (max-height: 500px) and (orientation: landscape)";

/** A media query list, or none when the platform has no media queries. */
function matchMediaQuery(query: string): MediaQueryList | null {
  try {
    if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
    return window.matchMedia(query) ?? null;
  } catch {
    return null;
  }
}

export const phoneQuery = matchMediaQuery(PHONE_QUERY);
const touchQuery = matchMediaQuery(TOUCH_QUERY);
const phoneLandscapeQuery = matchMediaQuery(PHONE_LANDSCAPE_QUERY);

let switchedOff = false;
const subscribers = new Set<() => void>();

const matches = (query: MediaQueryList | null) => !switchedOff && query?.matches === true;

export function isPhone(): boolean {
  return matches(phoneQuery);
}

export function isTouch(): boolean {
  return matches(touchQuery);
}

export function isPhoneLandscape(): boolean {
  return matches(phoneLandscapeQuery);
}

const ROOT_CLASSES: ReadonlyArray<readonly [string, () => boolean]> = [
  ["phone", isPhone],
  ["touch", isTouch],
  ["phone-landscape", isPhoneLandscape],
];

export function applyDeviceClasses(): void {
  if (typeof document === "undefined") return;
  const root = document.documentElement;
  for (const [name, test] of ROOT_CLASSES) root.classList.toggle(name, test());
}

/** One-way: only the first call has an effect. */
export function disableDeviceClasses(): void {
  if (switchedOff) return;
  switchedOff = true;
  applyDeviceClasses();
  for (const notify of Array.from(subscribers)) notify();
}

function listen(query: MediaQueryList | null, handler: () => void): () => void {
  if (!query) return () => {};
  if (typeof query.addEventListener === "function") {
    query.addEventListener("change", handler);
    return () => query.removeEventListener("change", handler);
  }
  // Older engines only know the deprecated listener form.
  query.addListener?.(handler);
  return () => query.removeListener?.(handler);
}

for (const query of [phoneQuery, touchQuery, phoneLandscapeQuery])
  listen(query, applyDeviceClasses);
applyDeviceClasses();

function subscribeTo(query: MediaQueryList | null) {
  return (notify: () => void) => {
    subscribers.add(notify);
    const stop = listen(query, notify);
    return () => {
      subscribers.delete(notify);
      stop();
    };
  };
}

const subscribePhone = subscribeTo(phoneQuery);
const subscribeTouch = subscribeTo(touchQuery);
const subscribePhoneLandscape = subscribeTo(phoneLandscapeQuery);
const answerFalse = () => false;

export function useIsPhone(): boolean {
  return useSyncExternalStore(subscribePhone, isPhone, answerFalse);
}

export function useIsTouch(): boolean {
  return useSyncExternalStore(subscribeTouch, isTouch, answerFalse);
}

export function useIsPhoneLandscape(): boolean {
  return useSyncExternalStore(subscribePhoneLandscape, isPhoneLandscape, answerFalse);
}
