// The update client: looks for a newer version in the manifest under the household base,
// and installs it through the native side (desktop) or the Android plugin.
import { appVersion } from "../foundation/native/appInfo";
import { isAndroidShell } from "../foundation/native/environment";
import { invokeCommand } from "../foundation/native/invoke";
import { listenEvent, type Unlisten } from "../foundation/native/events";
import { shellFetch } from "../foundation/native/shellFetch";
import { syncServerBase } from "../household/sync/syncServerBase";
import { nativePlayer } from "../foundation/native/nativePlayer";
import { manifestOffer, type UpdateTarget } from "./manifest";
import { loadRefusedUpdate, refusedError, rememberRefusedUpdate } from "./refusedUpdate";
import { desktopUpdateKind } from "./updateKind";
import { classifyUpdateError, failureMessage, isRememberedError } from "./updateErrors";
import {
  MANIFEST_CONNECT_TIMEOUT_MS,
  MANIFEST_PATH,
  MANIFEST_REQUEST_LIMIT_MS,
  UPDATE_MIRROR_BASE,
} from "./updateSettings";
import {
  updateStore,
  type AndroidUpdateEntry,
  type AvailableUpdate,
  type DesktopUpdateEntry,
} from "./updateStore";
import { isNewerVersion } from "./version";

async function deviceAbis(): Promise<string[]> {
  try {
    const abis = (await nativePlayer.deviceInfo())?.abis;
    return Array.isArray(abis) ? abis.filter((abi): abi is string => typeof abi === "string") : [];
  } catch {
    return [];
  }
}

async function updateTarget(): Promise<UpdateTarget | null> {
  const kind = await desktopUpdateKind();
  if (kind !== null) return { kind };
  return isAndroidShell ? { abis: [] } : null;
}

/** The manifest's JSON value, or null for 404. The whole exchange is bounded: a host that
 * stalls after connecting fails the check as a network error. */
async function fetchManifest(): Promise<unknown> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), MANIFEST_REQUEST_LIMIT_MS);
  try {
    const response = await shellFetch(syncServerBase + MANIFEST_PATH, {
      connectTimeout: MANIFEST_CONNECT_TIMEOUT_MS,
      cache: "no-store",
      signal: abort.signal,
    });
    if (response.status === 404) {
      void response.body?.cancel().catch(() => undefined);
      return null;
    }
    if (response.status < 200 || response.status > 299) {
      void response.body?.cancel().catch(() => undefined);
      throw new Error(`HTTP ${response.status}`);
    }
    return JSON.parse(await response.text());
  } finally {
    clearTimeout(timer);
  }
}

async function findUpdate(target: UpdateTarget, manual: boolean): Promise<void> {
  await loadRefusedUpdate();
  const installed = await appVersion();
  const data = await fetchManifest();
  if (data === null) {
    updateStore.setState({ available: null, upToDate: manual });
    return;
  }
  const device = "kind" in target ? target : { abis: await deviceAbis() };
  const offer = manifestOffer(data, device);
  const available: AvailableUpdate | null =
    offer && isNewerVersion(offer.version, installed)
      ? { version: offer.version, notes: offer.notes, file: offer.entry, desktop: "kind" in target }
      : null;
  const refused = available ? refusedError(available) : null;
  if (available && refused) updateStore.setState({ error: refused, later: available.version });
  updateStore.setState({ available, upToDate: manual && available === null });
}

/** Looks for a newer version; a manual check reports its failure, an automatic one stays
 * silent and keeps what an earlier check found. Never rejects. */
export async function checkForUpdate(manual = false): Promise<void> {
  const target = await updateTarget();
  if (!target || updateStore.getState().checking) return;
  updateStore.setState({ checking: true, upToDate: false, error: "" });
  try {
    await findUpdate(target, manual);
  } catch {
    if (manual) updateStore.setState({ error: "network" });
  } finally {
    updateStore.setState({ checking: false });
  }
}

interface ProgressPayload {
  done?: unknown;
  total?: unknown;
}

function progressOf(payload: ProgressPayload | null | undefined): number | null {
  const done = Number(payload?.done);
  const total = Number(payload?.total);
  if (!Number.isFinite(done) || !Number.isFinite(total)) return null;
  return total > 0 ? Math.min(1, Math.max(0, done / total)) : 0;
}

/** The two addresses of a desktop package: the household host, then the download site. */
function packageAddresses(file: string): string[] {
  const name = encodeURIComponent(file);
  return [`${syncServerBase}/app/${name}`, `${UPDATE_MIRROR_BASE}/${name}`];
}

/** The version goes along: the program installs only a package signed as that version. */
async function installDesktop(entry: DesktopUpdateEntry, version: string): Promise<void> {
  await invokeCommand("install_desktop_update", {
    urls: packageAddresses(entry.file),
    signature: entry.signature,
    version,
  });
  // The program is on its way out: the run stays shown until it has gone.
}

async function installAndroid(entry: AndroidUpdateEntry): Promise<void> {
  let path: unknown;
  try {
    path = await invokeCommand("download_update", {
      url: `${syncServerBase}/app/${encodeURIComponent(entry.file)}`,
    });
  } catch {
    throw new Error("network");
  }
  if (typeof path !== "string" || path === "") throw new Error("network");
  await nativePlayer.installUpdate(path, entry.sha256);
  updateStore.setState({ progress: null });
}

/** Downloads and installs what the last check found. Never rejects. */
export async function installAvailableUpdate(): Promise<void> {
  if (!(await updateTarget())) return;
  const { available, progress } = updateStore.getState();
  if (!available || progress !== null) return;
  const refused = refusedError(available);
  if (refused) {
    updateStore.setState({ error: refused });
    return;
  }
  updateStore.setState({ progress: 0, error: "" });
  // Events of this run only: one that arrives after its end must not show a run again.
  let running = true;
  // Events arrive in bursts of hundreds (one per 256 KiB): the bar takes the latest once
  // the burst is through, not every one of them.
  let latest: number | null = null;
  let scheduled = false;
  const showLatest = () => {
    scheduled = false;
    if (running && latest !== null) updateStore.setState({ progress: latest });
  };
  let unlisten: Unlisten | null = null;
  try {
    unlisten = await listenEvent<ProgressPayload>("update-progress", (event) => {
      const value = progressOf(event.payload);
      if (value === null) return;
      latest = value;
      if (!scheduled) {
        scheduled = true;
        setTimeout(showLatest, 0);
      }
    });
  } catch {
    // No progress events: the run still goes, its bar stays at 0.
  }
  try {
    if (available.desktop)
      await installDesktop(available.file as DesktopUpdateEntry, available.version);
    else await installAndroid(available.file as AndroidUpdateEntry);
  } catch (error) {
    running = false;
    const kind = classifyUpdateError(failureMessage(error), available.desktop);
    if (!available.desktop && isRememberedError(kind) && "sha256" in available.file) {
      rememberRefusedUpdate({ sha256: available.file.sha256, error: kind });
    }
    updateStore.setState({ progress: null, error: kind });
  } finally {
    running = false;
    await unlisten?.().catch(() => undefined);
  }
}
