// The restart key's page-wide throttle, and which player session a restart created.

export const RESTART_THROTTLE_MS = 2500;

let lastRestartAt = 0;
let restartedSession: string | undefined;

/** True at most once per throttle period; a true answer counts as the accepted restart. */
export function restartAllowed(now = Date.now()): boolean {
  if (now - lastRestartAt < RESTART_THROTTLE_MS) return false;
  lastRestartAt = now;
  return true;
}

export function markRestarted(sessionId: string): void {
  restartedSession = sessionId;
}

export function wasRestarted(sessionId: string): boolean {
  return restartedSession !== undefined && restartedSession === sessionId;
}
