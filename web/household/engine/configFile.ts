// The membership on disk: "config" of "zibtv-sync.bin", inside the program only. The secret is
// written in the program's protected form; a clear one from an older file is rewritten at once.
// A configuration goes to disk only after the saved-state writes queued before it, so that
// the digests it vouches for never run ahead of the state they describe.
import { isInsideShell } from "../../foundation/native/environment";
import { PAGE_STORE_OPTIONS, StoreClient } from "../../foundation/native/storeClient";
import {
  isProtected,
  protectTexts,
  unprotectTexts,
} from "../../foundation/persistence/protectedTexts";
import { stateWritesDone } from "../../foundation/persistence/stateWriter";
import { SYNC_CONFIG_KEY, SYNC_FILE, readSyncConfig, type SyncConfig } from "./syncConfig";

/** Test seams: the file's name, and whether it is kept at all. */
export const syncConfigStorage = {
  file: SYNC_FILE,
  inside: isInsideShell,
};

let client: Promise<StoreClient> | null = null;
let chain: Promise<void> = Promise.resolve();
let sealed: { clear: string; form: string } | null = null;
/** The entry holds a secret this run cannot turn back: kept as it is until a link replaces it. */
let keepUnreadable = false;
/** The configuration on disk, when it was written with its maps shared: unchanged while it is
 * the current one, since every change since would have made a new configuration. */
let onDisk: SyncConfig | null = null;

function storeFile(): Promise<StoreClient> {
  if (!client) {
    client = StoreClient.load(syncConfigStorage.file, PAGE_STORE_OPTIONS);
    client.catch(() => (client = null));
  }
  return client;
}

interface LoadedConfig {
  config: SyncConfig | null;
  /** The file held the secret in clear. */
  rewrite: boolean;
}

/** The stored configuration with its secret in clear; null when none can be used. */
export async function loadSyncConfig(): Promise<LoadedConfig> {
  if (!syncConfigStorage.inside()) return { config: null, rewrite: false };
  const stored = readSyncConfig(await (await storeFile()).get(SYNC_CONFIG_KEY));
  if (!stored) return { config: null, rewrite: false };
  if (!isProtected(stored.secret)) return { config: stored, rewrite: true };
  const [clear] = await unprotectTexts([stored.secret]);
  if (clear === null) {
    keepUnreadable = true;
    return { config: null, rewrite: false };
  }
  sealed = { clear, form: stored.secret };
  return { config: { ...stored, secret: clear }, rewrite: false };
}

async function protectedSecret(secret: string): Promise<string> {
  if (sealed?.clear === secret) return sealed.form;
  const [form] = await protectTexts([secret]);
  sealed = { clear: secret, form };
  return form;
}

async function write(
  config: SyncConfig | null,
  stateWritten: Promise<boolean>,
  shared: boolean,
): Promise<void> {
  if (shared && config !== null && config === onDisk) return;
  onDisk = null;
  if (config === null) {
    if (keepUnreadable) return;
    const file = await storeFile();
    await file.delete(SYNC_CONFIG_KEY);
    await file.save();
    return;
  }
  // A failed state write leaves the older configuration on disk; the next save tries again.
  if (!(await stateWritten)) return;
  // Never in clear: without its protected form the configuration is not written.
  const secret = await protectedSecret(config.secret);
  const file = await storeFile();
  await file.set(SYNC_CONFIG_KEY, { ...config, secret });
  await file.save();
  keepUnreadable = false;
  if (shared) onDisk = config;
}

/**
 * Queues a write of this configuration (null deletes it); failures are ignored. `shared`: its
 * maps are shared, so that one already on disk need not be written again (an idle pass).
 */
export function saveSyncConfig(config: SyncConfig | null, shared = false): Promise<void> {
  if (!syncConfigStorage.inside()) return chain;
  const stateWritten = stateWritesDone();
  chain = chain.then(() => write(config, stateWritten, shared)).catch(() => {});
  return chain;
}
