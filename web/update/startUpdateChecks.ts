// Starts the update checks once per page life: 15 s after the start, then every 12 hours.
import { checkForUpdate } from "./updateActions";
import { updatesPossible } from "./updateKind";
import { CHECK_INTERVAL_MS, FIRST_CHECK_DELAY_MS } from "./updateSettings";
import { updateStore } from "./updateStore";

let started = false;

export function startUpdateChecks(): void {
  if (started) return;
  started = true;
  void updatesPossible().then((possible) => {
    if (!possible) return;
    updateStore.setState({ supported: true });
    // A failed check waits for the next interval: the host is not pressed again sooner.
    setTimeout(() => {
      void checkForUpdate();
      setInterval(() => void checkForUpdate(), CHECK_INTERVAL_MS);
    }, FIRST_CHECK_DELAY_MS);
  });
}

/** Test hook: allow another start. */
export function resetUpdateChecks(): void {
  started = false;
}
