// Where lists and screens were left: a small in-memory map, forgotten whenever the
// source or the subscription changes, never saved.
import { appStore } from "../state/store";

interface FocusMemory {
  index: number;
  top: number;
  id?: string;
}

export const FOCUS_MEMORY_KEYS = 200;

// Insertion order is write order: a write moves its key to the end.
const memory = new Map<string, FocusMemory>();

export function getFocusMemory(key: string): FocusMemory {
  const entry = memory.get(key);
  return entry ? { ...entry } : { index: 0, top: 0 };
}

export function setFocusMemory(key: string, patch: Partial<FocusMemory>): void {
  const entry = { ...getFocusMemory(key), ...patch };
  memory.delete(key);
  memory.set(key, entry);
  if (memory.size > FOCUS_MEMORY_KEYS) {
    const oldest = memory.keys().next().value;
    if (oldest !== undefined) memory.delete(oldest);
  }
}

export function clearFocusMemory(): void {
  memory.clear();
}

/** A memory key of the current source and subscription. */
export function screenMemoryKey(name: string): string {
  const { source, activeProfileId } = appStore.getState();
  return JSON.stringify([source, activeProfileId, name]);
}

appStore.subscribe((state, previous) => {
  if (state.source !== previous.source || state.activeProfileId !== previous.activeProfileId) {
    clearFocusMemory();
  }
});
