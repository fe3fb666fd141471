// What plays: the player record and the actions that start, stop and report playback.
import type { StateCreator } from "zustand";
import type { LiveStream } from "../types";
import type { PlayerState } from "../../foundation/state/playerRecord";
import { changed } from "../../foundation/state/update";

export interface PlayerSlice {
  player: PlayerState;
  setPlayer(patch: Partial<PlayerState>): void;
  playStream(channel: Pick<LiveStream, "name" | "stream_id">, url: string): void;
  stopPlayback(): void;
  setPlayerError(message: string): void;
}

export function idlePlayerState(): PlayerState {
  return { url: null, title: "", isLoading: false, isPlaying: false, error: null };
}

const PLAYBACK_FIELDS = [
  "channelId",
  "movieId",
  "seriesId",
  "episodeId",
  "episodeSeason",
  "episodeNumber",
  "resumeAt",
  "mode",
  "embeddedUrl",
  "notice",
  "minimized",
  "sessionId",
  "replay",
  "ended",
] as const satisfies readonly (keyof PlayerState)[];

function stoppedPlayer(player: PlayerState): PlayerState {
  const next: PlayerState = { ...player, ...idlePlayerState() };
  for (const field of PLAYBACK_FIELDS) delete next[field];
  return next;
}

function samePlayer(a: PlayerState, b: PlayerState): boolean {
  const keys = Object.keys(a) as (keyof PlayerState)[];
  return (
    keys.length === Object.keys(b).length &&
    keys.every((k) => Object.hasOwn(b, k) && Object.is(a[k], b[k]))
  );
}

export const createPlayerSlice: StateCreator<PlayerSlice, [], [], PlayerSlice> = (set) => {
  const setPlayerTo = (next: (player: PlayerState) => PlayerState) =>
    set((s) => {
      const player = next(s.player);
      return samePlayer(s.player, player) ? s : { player };
    });

  return {
    player: idlePlayerState(),
    setPlayer: (patch) =>
      set((s) =>
        changed(s.player, patch) === s.player ? s : { player: { ...s.player, ...patch } },
      ),
    playStream: (channel, url) =>
      setPlayerTo(() => ({
        ...idlePlayerState(),
        url,
        title: channel.name,
        channelId: channel.stream_id,
      })),
    stopPlayback: () => setPlayerTo(stoppedPlayer),
    setPlayerError: (message) => setPlayerTo((p) => ({ ...p, error: message, isLoading: false })),
  };
};
