// The engine's clock: stamps, device records and the twelve-hour refresh read it (a test seam
// for a device whose clock is behind).
export const syncClock = {
  now: (): number => Date.now(),
};
