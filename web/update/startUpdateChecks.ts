// Starts the update checks once per run.
// Stand-in: updates stay unsupported until the update client is built.

let started = false;

export function startUpdateChecks(): void {
  if (started) return;
  started = true;
}
