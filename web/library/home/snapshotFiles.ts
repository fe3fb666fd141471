// Reading, writing and deleting the home snapshot: a store file per subscription inside the
// program, a map in memory in a plain browser. Reads never fail; writes and deletions queue.
import { useEffect, useState } from "react";
import { isInsideShell } from "../../foundation/native/environment";
import { appStore } from "../../household/state/store";
import { withStoreFile } from "../../catalog/cache/storeFile";
import { sha256Hex } from "../../catalog/cache/sha256";
import type { Subscription } from "../../catalog/types";
import {
  emptySnapshot,
  HOME_SNAPSHOT_VERSION,
  sanitiseSnapshot,
  serialiseSnapshot,
  type HomeSnapshot,
} from "./snapshot";

type Owned = Pick<Subscription, "id" | "baseUrl" | "username" | "password">;

export const HOME_STORE_KEY = "home";

/** Subscription id → the record's JSON text, for a page without the program. */
export const browserSnapshots = new Map<string, string>();

let chain: Promise<unknown> = Promise.resolve();

function queued(task: () => Promise<void>): Promise<void> {
  const run = chain.then(task).catch(() => {});
  chain = run;
  return run;
}

/** Test hook: settles once every write and deletion queued so far is over. */
export function homeSnapshotWritesDone(): Promise<void> {
  return chain.then(() => {});
}

/** Only such ids ever name a file: no dots, no slashes. */
export function isSnapshotId(id: unknown): id is string {
  return typeof id === "string" && /^[\w-]{1,80}$/.test(id);
}

export function homeSnapshotFile(id: string): string {
  return `home-${id}.json`;
}

export function homeOwnerHash(subscription: Pick<Subscription, "baseUrl" | "username">) {
  return sha256Hex(`home\n${subscription.baseUrl}\n${subscription.username}`);
}

async function readRecord(id: string): Promise<unknown> {
  if (!isInsideShell()) {
    const text = browserSnapshots.get(id);
    return text === undefined ? undefined : JSON.parse(text);
  }
  if (!isSnapshotId(id)) return undefined;
  return withStoreFile(homeSnapshotFile(id), (store) => store.get(HOME_STORE_KEY));
}

export async function readHomeSnapshot(subscription: Owned): Promise<HomeSnapshot> {
  try {
    const record = await readRecord(subscription.id);
    if (typeof record !== "object" || record === null) return emptySnapshot();
    const { version, owner, data } = record as Record<string, unknown>;
    if (version !== HOME_SNAPSHOT_VERSION || typeof data !== "string") return emptySnapshot();
    if (owner !== (await homeOwnerHash(subscription))) return emptySnapshot();
    return sanitiseSnapshot(JSON.parse(data), subscription);
  } catch {
    return emptySnapshot();
  }
}

export function writeHomeSnapshot(subscription: Owned, snapshot: HomeSnapshot): Promise<void> {
  // Taken now: later changes of the snapshot never leak into a queued write.
  const data = serialiseSnapshot(snapshot, subscription);
  const { id } = subscription;
  return queued(async () => {
    const owner = await homeOwnerHash(subscription);
    const record = { version: HOME_SNAPSHOT_VERSION, owner, savedAt: Date.now(), data };
    if (!isInsideShell()) {
      browserSnapshots.set(id, JSON.stringify(record));
      return;
    }
    if (!isSnapshotId(id)) return;
    await withStoreFile(homeSnapshotFile(id), async (store) => {
      await store.set(HOME_STORE_KEY, record);
      await store.save();
    });
  });
}

export function deleteHomeSnapshot(id: string): Promise<void> {
  browserSnapshots.delete(id);
  if (!isInsideShell() || !isSnapshotId(id)) return Promise.resolve();
  return queued(() =>
    withStoreFile(homeSnapshotFile(id), async (store) => {
      if ((await store.length()) === 0) return;
      await store.clear();
      await store.save();
    }),
  );
}

// The start-up asks first, before the saved catalogue copies; the screen takes that answer once.
const early = new WeakMap<Owned, Promise<HomeSnapshot>>();

export function prefetchHomeSnapshot(subscription: Owned): void {
  if (!early.has(subscription)) early.set(subscription, readHomeSnapshot(subscription));
}

function takeHomeSnapshot(subscription: Owned): Promise<HomeSnapshot> {
  const read = early.get(subscription);
  early.delete(subscription);
  return read ?? readHomeSnapshot(subscription);
}

let stopWatching: (() => void) | undefined;

/** Deletes the snapshot of every subscription that leaves the list (started once). */
export function watchHomeSnapshots(): () => void {
  stopWatching ??= appStore.subscribe((state, previous) => {
    if (state.profiles === previous.profiles) return;
    const kept = new Set(state.profiles.map((p) => p.id));
    for (const old of previous.profiles) if (!kept.has(old.id)) void deleteHomeSnapshot(old.id);
  });
  return () => {
    stopWatching?.();
    stopWatching = undefined;
  };
}

const EMPTY = emptySnapshot();

/** The snapshot read for this very subscription object; a constant empty one until then. */
export function useHomeSnapshot(subscription: Owned | undefined): {
  snapshot: HomeSnapshot;
  ready: boolean;
} {
  const [read, setRead] = useState<{ of: Owned; snapshot: HomeSnapshot } | null>(null);
  useEffect(() => {
    if (!subscription) return;
    let live = true;
    void takeHomeSnapshot(subscription).then((snapshot) => {
      if (live) setRead({ of: subscription, snapshot });
    });
    return () => {
      live = false;
    };
  }, [subscription]);
  return read && subscription && read.of === subscription
    ? { snapshot: read.snapshot, ready: true }
    : { snapshot: EMPTY, ready: false };
}
