// Test helpers: a fresh player world (central state, controller, mpv session, live starts)
// and the items pages write into the player record.
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { resetController } from "../controller";
import { resetMpvSession } from "../mpvSession";
import { stopPlaybackWatcher } from "../playerWatcher";
import { resetResumeTracking } from "../resume";
import { resetLiveStart } from "../startLiveChannel";
import { resetChannelFailures } from "../zapping";
import type { PlayerState } from "../../foundation/state/playerRecord";

export function resetPlayerWorld(): void {
  stopPlaybackWatcher();
  resetAppStore();
  resetController();
  resetMpvSession();
  resetResumeTracking();
  resetLiveStart();
  resetChannelFailures();
}

export function useSubscription(id = "a"): void {
  appStore.setState({ profiles: [subscription(id)], activeProfileId: id, source: "xtream" });
}

export const FILM_URL = "http://a.test:8080/movie/user/secret/7.mp4";
export const EPISODE_URL = "http://a.test:8080/series/user/secret/70.mkv";
export const CHANNEL_URL = "http://a.test:8080/live/user/secret/12.ts";
export const REPLAY_URL = "http://a.test:8080/timeshift/user/secret/60/2023-11-14:22-00/12.ts";

const ITEMS: Record<string, Partial<PlayerState>> = {
  film: { url: FILM_URL, title: "Film", movieId: 7 },
  episode: {
    url: EPISODE_URL,
    title: "Episode",
    seriesId: 5,
    episodeId: 70,
    episodeSeason: 1,
    episodeNumber: 2,
  },
  channel: { url: CHANNEL_URL, title: "Channel", channelId: 12 },
  "catch-up": {
    url: REPLAY_URL,
    title: "Channel",
    channelId: 12,
    replay: { title: "News", start: 1_700_000_000, stop: 1_700_003_600, offset: 0 },
  },
};

export type ItemKind = "film" | "episode" | "channel" | "catch-up";

/** Writes an item into the player as its page would. */
export function writeItem(kind: ItemKind, extra: Partial<PlayerState> = {}): void {
  appStore.getState().setPlayer({ ...ITEMS[kind], ...extra });
}
