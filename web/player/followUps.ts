// What follows when a film, an episode or a replay ends or stalls belongs to the features above
// the player (the rest of a replay, the next episode, another version): each hands its part in
// here when it loads, and the sessions call it.
interface PlaybackFollowUps {
  /** Plays on a replay that ended before its programme did; true when it took over. */
  continueReplay(reached: number, played: number): boolean;
  /** Marks the player ended when a next episode exists; true then. */
  promptNextEpisode(): boolean;
  /** A started film or episode stalled. */
  noteStall(): void;
}

export const playbackFollowUps: PlaybackFollowUps = {
  continueReplay: () => false,
  promptNextEpisode: () => false,
  noteStall: () => {},
};

export function followPlayback(part: Partial<PlaybackFollowUps>): void {
  Object.assign(playbackFollowUps, part);
}
