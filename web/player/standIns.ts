// Stand-in: the next-episode prompt and the stall count for the lower-version offer, under
// their final names until their own modules exist.

/** Stand-in: shows the next-episode prompt when there is a next episode. */
export function promptNextEpisode(): boolean {
  return false;
}

/** Stand-in: counts a stall of a started film, episode or replay. */
export function noteStall(): void {}
