// Starts the household sync once per run.
// Stand-in: the sync service and its stored configuration come with the household sync.

let started = false;

export function startHouseholdSync(): void {
  if (started) return;
  started = true;
}
