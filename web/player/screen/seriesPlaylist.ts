// Stand-in: the series playlist's next and previous episode, under their final names, until
// the episodes module exports them; until then there is no next and no previous episode.

/** Stand-in: the next episode's title, or "". */
export function nextEpisodeTitle(): string {
  return "";
}

/** Stand-in: the previous episode's title, or "". */
export function previousEpisodeTitle(): string {
  return "";
}

/** Stand-in: false, there is no next episode. */
export function playNextEpisode(): boolean {
  return false;
}

/** Stand-in: false, there is no previous episode. */
export function playPreviousEpisode(): boolean {
  return false;
}
