// The household's records on its largest state: five live viewers and 35 removed ones, three
// subscriptions, and per viewer 200 resume entries with details, 2,000 watched marks, 300
// series-seen entries, 200 remembered versions of each kind, kept replays and about 1,500
// favourites. Goals: records and digests within 50 ms (a pass builds them twice); sealing a
// push batch of 400 and opening 400 pulled items each within 200 ms, no page task over 16 ms.
// Figures only, never a pass or fail.
import { appStore } from "../../web/app/state/store";
import type { Subscription } from "../../web/catalog/types";
import { buildSyncRecords } from "../../web/household/sync/buildRecords";
import { openItem, sealItem } from "../../web/household/engine/householdKeys";
import { deriveHouseholdKeys } from "../../web/household/sync/crypto";
import { valueDigest, type SyncState } from "../../web/household/sync/recordKeys";
import type { Viewer } from "../../web/household/types";
import { emptyViewerData, type ViewerData } from "../../web/catalog/records/viewerData";

export interface SyncRecordsFigures {
  records: number;
  /** Two builds with their digests, ms, per round. */
  buildMs: number[];
  sealMs: number[];
  openMs: number[];
  /** Longest gap of a 4 ms timer while sealing and opening, ms. */
  longestTaskMs: number;
}

const NOW = Date.now();

function viewerData(v: number, subs: string[]): ViewerData {
  const data = emptyViewerData();
  for (let i = 0; i < 200; i++) {
    const sub = subs[i % subs.length];
    data.resumePositions[`${sub}:episode:${v * 10_000 + i}`] = {
      time: 100 + i,
      duration: 2400,
      at: NOW - i * 1000,
      series: 50 + i,
      season: 1 + (i % 5),
      episode: i % 20,
      title: `Episode title ${i}`,
    };
  }
  for (let i = 0; i < 2000; i++) data.watched[`${subs[i % subs.length]}:movie:${i}`] = NOW - i;
  for (let i = 0; i < 300; i++) {
    data.seriesSeen[`${subs[i % subs.length]}:${1000 + i}`] = {
      modified: 1_700_000_000 + i,
      at: NOW - i,
      seasons: 3,
      episodes: 30,
    };
  }
  for (let i = 0; i < 200; i++) {
    data.movieVersions[`t:${i}`] = { id: i, tags: "2.fr", at: NOW - 1000 + i };
    data.seriesVersions[`n:Show ${i}|2020`] = { id: i, tags: "3.multi", at: NOW - 1000 + i };
  }
  for (const sub of subs) {
    for (let i = 0; i < 40; i++) {
      data.replayKept[`${sub}:${i}_${1_700_000_000 + i * 3600}`] = {
        title: `Programme ${i}`,
        stop: 1_700_003_600 + i * 3600,
        until: 2_000_000_000,
        at: NOW - i,
      };
    }
  }
  data.favorites = Array.from({ length: 1000 }, (_, i) => i);
  data.movieFavorites = Array.from({ length: 300 }, (_, i) => i);
  data.seriesFavorites = Array.from({ length: 200 }, (_, i) => i);
  data.history = Array.from({ length: 20 }, (_, i) => i);
  return data;
}

export function largestHousehold(): SyncState {
  const profiles: Subscription[] = [0, 1, 2].map((i) => ({
    id: `sub-${i}`,
    name: `Sub ${i}`,
    baseUrl: `http://tv${i}.example:8080`,
    username: `user${i}`,
    password: "secret",
    createdAt: NOW,
  }));
  const subs = profiles.map((p) => p.id);
  const viewers: Viewer[] = [{ id: "main", name: "Me", color: 0, kids: false, at: NOW }];
  for (let i = 1; i < 5; i++)
    viewers.push({
      id: `n-${i}`,
      name: `Viewer ${i}`,
      color: i,
      kids: false,
      at: NOW,
      avatar: "robot",
      avatarAt: NOW,
    });
  for (let i = 0; i < 35; i++)
    viewers.push({ id: `n-gone-${i}`, name: "", color: 0, kids: false, at: NOW, deleted: true });
  const parked: Record<string, ViewerData> = {};
  for (let i = 1; i < 5; i++) parked[`n-${i}`] = viewerData(i, subs);
  return {
    ...appStore.getInitialState(),
    ...viewerData(0, subs),
    profiles,
    viewers,
    viewerData: parked,
  };
}

function buildAndDigest(state: SyncState): number {
  const records = buildSyncRecords(state, "Living room");
  let n = 0;
  for (const record of records.values()) if (valueDigest(record.value)) n++;
  return n;
}

/** The longest gap of a 4 ms timer while `work` runs. */
async function watchTasks<T>(work: () => Promise<T>): Promise<[T, number]> {
  let last = performance.now();
  let longest = 0;
  const tick = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 4);
  try {
    const result = await work();
    return [result, Math.max(longest, performance.now() - last)];
  } finally {
    clearInterval(tick);
  }
}

export async function runSyncRecordsBench(rounds = 5): Promise<SyncRecordsFigures> {
  const state = largestHousehold();
  const keys = await deriveHouseholdKeys(new Uint8Array(32).fill(7));
  const records = [...buildSyncRecords(state, "Living room")];
  const batch = records.slice(0, 400);
  const figures: SyncRecordsFigures = {
    records: records.length,
    buildMs: [],
    sealMs: [],
    openMs: [],
    longestTaskMs: 0,
  };
  for (let round = 0; round < rounds; round++) {
    let at = performance.now();
    buildAndDigest(state);
    buildAndDigest(state);
    figures.buildMs.push(performance.now() - at);

    at = performance.now();
    const [items, sealTask] = await watchTasks(() =>
      Promise.all(batch.map(([key, record]) => sealItem(keys, key, record.value, record.t ?? NOW))),
    );
    figures.sealMs.push(performance.now() - at);
    at = performance.now();
    const [, openTask] = await watchTasks(() =>
      Promise.all(items.map((item) => openItem(keys, item))),
    );
    figures.openMs.push(performance.now() - at);
    figures.longestTaskMs = Math.max(figures.longestTaskMs, sealTask, openTask);
  }
  return figures;
}

const f = (list: number[]) => list.map((n) => n.toFixed(1)).join(" / ");

export function formatSyncRecords(figures: SyncRecordsFigures): string {
  return [
    `  ${figures.records} records`,
    `  records and digests, built twice: ${f(figures.buildMs)} ms (goal 50)`,
    `  sealing 400: ${f(figures.sealMs)} ms; opening 400: ${f(figures.openMs)} ms (goal 200 each)`,
    `  longest page task while sealing or opening: ${figures.longestTaskMs.toFixed(1)} ms (goal 16)`,
  ].join("\n");
}
