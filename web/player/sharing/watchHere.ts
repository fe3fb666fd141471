// The watch-here question: one at a time, answered once; a cancellation while the other
// device is being stopped ends that wait as well.
import { create } from "zustand";
import { appStore } from "../../household/state/store";
import type { PresenceKind } from "../../household/engine/presence";

interface WatchHereQuestion {
  name: string;
  what: string;
  kind: PresenceKind;
  stopping: boolean;
}

export const watchHereStore = create<{ asking: WatchHereQuestion | null }>()(() => ({
  asking: null,
}));

let answer: ((yes: boolean) => void) | null = null;
let cancelStop: (() => void) | null = null;

export function askWatchHere(presence: {
  name: string;
  what: string;
  kind: PresenceKind;
}): Promise<boolean> {
  answer?.(false);
  watchHereStore.setState({
    asking: { name: presence.name, what: presence.what, kind: presence.kind, stopping: false },
  });
  return new Promise((resolve) => {
    const once = (yes: boolean) => {
      if (answer === once) answer = null;
      resolve(yes);
    };
    answer = once;
  });
}

/** True watches here; false cancels, also while the other device is being stopped. */
export function answerWatchHere(yes: boolean): void {
  if (answer) answer(yes);
  else if (!yes) cancelStop?.();
}

/** Marks the open question as stopping; the promise settles with true on a cancellation. */
export function beginStopping(): Promise<true> {
  const asking = watchHereStore.getState().asking;
  if (asking) watchHereStore.setState({ asking: { ...asking, stopping: true } });
  return new Promise((resolve) => {
    const cancel = () => {
      if (cancelStop === cancel) cancelStop = null;
      resolve(true);
    };
    cancelStop = cancel;
  });
}

export function closeWatchHere(): void {
  answer = null;
  cancelStop = null;
  watchHereStore.setState({ asking: null });
}

// The user stopped the playback: an open question no longer has anything to start.
appStore.subscribe((state, previous) => {
  if (previous.player.url && !state.player.url && watchHereStore.getState().asking) {
    answerWatchHere(false);
  }
});
