// A channel change shows the new channel in the banner at once; the stream starts after that
// frame is drawn, since starting one rebuilds the player screen.
import { create } from "zustand";
import type { LiveStream } from "../catalog/types";

export const zapTargetStore = create<{ target: LiveStream | null }>()(() => ({ target: null }));

export function announceChannel(target: LiveStream | null): void {
  if (zapTargetStore.getState().target !== target) zapTargetStore.setState({ target });
}
