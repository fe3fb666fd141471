// Stand-in: the stall count for the lower-version offer, under its final name until its own
// module exists.

/** Stand-in: counts a stall of a started film, episode or replay. */
export function noteStall(): void {}
