// Starts the household sync once per run: the stored membership, then the triggers of a pass
// (a synced change, the page's visibility, a minute's interval) and a first pass.
import { appStore, type AppState } from "./state/store";
import { loadSyncConfig, saveSyncConfig } from "./engine/configFile";
import { isOwnChange } from "./engine/ownChanges";
import { requestSync, scheduleSync, syncInterval } from "./engine/syncPass";
import { syncStore } from "./syncStore";
import "./engine/householdSubscription";

const SYNCED_FIELDS = [
  "resumePositions",
  "watched",
  "profiles",
  "removedAccounts",
  "viewers",
  "viewerData",
  "tracksAt",
  "movieVersions",
  "seriesVersions",
  "seriesSeen",
  "replayKept",
  "settingsAt",
  "categoryPrefs",
  "parentalPin",
  "householdAccount",
  "favorites",
  "history",
  "movieFavorites",
  "movieHistory",
  "seriesFavorites",
  "seriesHistory",
] as const satisfies readonly (keyof AppState)[];

let started: Promise<void> | null = null;

const pageVisible = () => globalThis.document?.visibilityState !== "hidden";

async function start(): Promise<void> {
  try {
    const { config, rewrite } = await loadSyncConfig();
    if (config && !syncStore.getState().config) {
      syncStore.setState({ config });
      // A secret found in clear is written again, protected, at once.
      if (rewrite) void saveSyncConfig(config);
    }
  } catch {
    // No stored membership: the device joins a household by linking.
  }
  appStore.subscribe((state, previous) => {
    if (!syncStore.getState().config || isOwnChange()) return;
    if (SYNCED_FIELDS.some((field) => state[field] !== previous[field])) scheduleSync();
  });
  globalThis.document?.addEventListener("visibilitychange", () => void requestSync());
  setInterval(() => {
    if (pageVisible()) void requestSync();
  }, syncInterval);
  await requestSync();
}

/** Once per run; the answer settles after the first pass. */
export function startHouseholdSync(): Promise<void> {
  started ??= start();
  return started;
}
