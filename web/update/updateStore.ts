// The state of the update client.
import { create } from "zustand";

export interface UpdateState {
  /** Updates can be offered on this platform. */
  supported: boolean;
  checking: boolean;
  available: { version: string } | null;
  /** Download progress 0 to 1 while an update is fetched or installed. */
  progress: number | null;
  upToDate: boolean;
  error: string | null;
}

export const updateStore = create<UpdateState>()(() => ({
  supported: false,
  checking: false,
  available: null,
  progress: null,
  upToDate: false,
  error: null,
}));
