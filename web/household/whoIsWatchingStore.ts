// Whether the who-is-watching screen is shown, and in manage mode.
import { create } from "zustand";

interface WhoIsWatchingState {
  open: boolean;
  manage: boolean;
}

export const whoIsWatchingStore = create<WhoIsWatchingState>()(() => ({
  open: false,
  manage: false,
}));

export function openWhoIsWatching(manage = false): void {
  whoIsWatchingStore.setState({ open: true, manage });
}

export function closeWhoIsWatching(): void {
  whoIsWatchingStore.setState({ open: false, manage: false });
}
