// A request to open the programme guide, made by the Guide key on any screen and
// consumed by the live channel list. Not saved.
import { create } from "zustand";

interface GuideRequest {
  channelId: number | string | null;
  at: number;
}

interface GuideRequestState {
  asked: GuideRequest | null;
  ask(channelId: number | string | null): void;
  done(): void;
}

export const guideRequestStore = create<GuideRequestState>()((set) => ({
  asked: null,
  ask: (channelId) => set({ asked: { channelId, at: Date.now() } }),
  done: () => set({ asked: null }),
}));
