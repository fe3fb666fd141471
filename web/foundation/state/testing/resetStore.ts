// Test helpers: a fresh central state, and a count of its updates.
import { appStore } from "../store";

export function resetAppStore(): void {
  appStore.setState(appStore.getInitialState(), true);
}

/** Counts the notifications of subscribers from now on. */
export function countUpdates(): () => number {
  let count = 0;
  const unsubscribe = appStore.subscribe(() => count++);
  return () => {
    unsubscribe();
    return count;
  };
}
