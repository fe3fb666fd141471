// Stand-in: the replay continuation, the next-episode prompt and the stall count for the
// lower-version offer, under their final names until their own modules exist.

/** Stand-in: true when it handled the end of a replay. */
export function continueReplay(_position: number, _played: number): boolean {
  return false;
}

/** Stand-in: shows the next-episode prompt when there is a next episode. */
export function promptNextEpisode(): boolean {
  return false;
}

/** Stand-in: counts a stall of a started film, episode or replay. */
export function noteStall(): void {}
