// Whether the parental lock is open for now; never saved or synced.
import { create } from "zustand";

export interface ParentalUnlockState {
  unlocked: boolean;
}

export const parentalUnlockStore = create<ParentalUnlockState>()(() => ({ unlocked: false }));
