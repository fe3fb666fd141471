// Wrong link codes typed on this device: five free, then each try waits, up to 10 minutes.
import { syncClock } from "../engine/clock";
import { tryLimit } from "../tryLimit";

export const linkTries = tryLimit({
  free: 5,
  firstWait: 30_000,
  maxWait: 10 * 60_000,
  now: () => syncClock.now(),
});
