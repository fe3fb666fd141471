// Whether the parental lock is open for now; never saved or synced. It closes whenever the
// page is hidden and whenever the code changes, here or from another device.
import { create } from "zustand";
import { appStore } from "./state/store";

interface ParentalUnlockState {
  unlocked: boolean;
}

export const parentalUnlockStore = create<ParentalUnlockState>()(() => ({ unlocked: false }));

export function unlockParental(): void {
  parentalUnlockStore.setState({ unlocked: true });
}

export function lockParental(): void {
  if (parentalUnlockStore.getState().unlocked) parentalUnlockStore.setState({ unlocked: false });
}

if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") lockParental();
  });
}

appStore.subscribe((state, previous) => {
  if (state.parentalPin?.hash !== previous.parentalPin?.hash) lockParental();
});
