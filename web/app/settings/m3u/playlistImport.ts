// The M3U import of the settings: a list from a file or an address, or a subscription link
// added as a full subscription. Only the newest import counts: starting one aborts the one
// still running, so a slow earlier download never replaces a newer list.
import { importM3uBytes } from "../../../catalog/m3u/import";
import { addTestedSubscription, type SubscriptionLink } from "../../../catalog/subscriptions";
import type { Category, LiveStream } from "../../../catalog/types";
import { fillText, mainText, type Locale } from "../../../i18n";
import { randomUuid } from "../../native/uuid";
import { appStore } from "../../state/store";
import { subscriptionLinkTexts } from "../../subscriptions/subscriptionLinkTexts";
import { downloadPlaylist, type DownloadedPlaylist, type PlaylistFetch } from "./downloadPlaylist";
import { addressHost, shownError } from "./playlistAddress";

/** Where a run writes its messages; the page drops them once it is gone. */
export type ImportReport = (message: string) => void;

export interface ImportDeps {
  fetch?: PlaylistFetch;
  /** Adds the tested subscription; its name, or null when the account did not answer. */
  addSubscription?: (link: SubscriptionLink, signal: AbortSignal) => Promise<string | null>;
  importPlaylist?: (streams: LiveStream[], categories: Category[]) => void;
}

let running: AbortController | null = null;

function begin(): AbortSignal {
  running?.abort();
  running = new AbortController();
  return running.signal;
}

/** Aborts whatever import is running (a test can start from a clean slate). */
export function cancelPlaylistImport(): void {
  running?.abort();
  running = null;
}

const locale = (): Locale => appStore.getState().locale;

type LinkTextKey = "testing" | "added" | "trying" | "fallback" | "noAnswer";

function linkText(key: LinkTextKey, values?: { name: string }): string {
  const text = subscriptionLinkTexts(locale())[key];
  return values ? fillText(text, values) : text;
}

const prefixed = (fallback: boolean, key: "fallback" | "noAnswer", text: string) =>
  fallback ? `${linkText(key)} ${text}` : text;

function failed(error: unknown, fallback: boolean, report: ImportReport): void {
  const text = mainText(locale(), "m3uFailed", { error: shownError(error) });
  report(prefixed(fallback, "noAnswer", text));
}

function importBytes(
  bytes: Uint8Array,
  base: string | undefined,
  name: string,
  fallback: boolean,
  report: ImportReport,
  deps: ImportDeps,
): void {
  let source;
  try {
    source = importM3uBytes(bytes, base);
  } catch (error) {
    failed(error, fallback, report);
    return;
  }
  if (source.streams.length === 0) {
    report(prefixed(fallback, "noAnswer", mainText(locale(), "m3uEmpty")));
    return;
  }
  (deps.importPlaylist ?? appStore.getState().importPlaylist)(source.streams, source.categories);
  const n = new Intl.NumberFormat(locale()).format(source.streams.length);
  report(prefixed(fallback, "fallback", mainText(locale(), "m3uImported", { n, name })));
}

export async function importPlaylistFile(
  file: Blob & { name: string },
  report: ImportReport,
  deps: ImportDeps = {},
): Promise<void> {
  const signal = begin();
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    if (!signal.aborted) failed(error, false, report);
    return;
  }
  // A file has no address: its relative addresses stay as written.
  if (!signal.aborted) importBytes(bytes, undefined, file.name, false, report, deps);
}

export async function importPlaylistAddress(
  address: string,
  fallback: boolean,
  report: ImportReport,
  deps: ImportDeps = {},
): Promise<void> {
  const signal = begin();
  report(fallback ? linkText("trying") : mainText(locale(), "m3uLoading"));
  let list: DownloadedPlaylist;
  try {
    list = await downloadPlaylist(address, signal, deps.fetch);
  } catch (error) {
    if (!signal.aborted) failed(error, fallback, report);
    return;
  }
  if (!signal.aborted)
    importBytes(list.bytes, list.url, addressHost(address), fallback, report, deps);
}

function addToState(link: SubscriptionLink, signal: AbortSignal): Promise<string | null> {
  const s = () => appStore.getState();
  // Nothing is written once a newer import has taken over.
  const guarded =
    <A extends unknown[]>(act: (...args: A) => void) =>
    (...args: A) => {
      if (!signal.aborted) act(...args);
    };
  return addTestedSubscription(
    link,
    {
      profiles: () => s().profiles,
      addProfile: guarded((p) => s().addProfile(p)),
      updateProfile: guarded((p) => s().updateProfile(p)),
      activateProfile: guarded((id) => s().activateProfile(id)),
      setAccountInfo: guarded((info) => s().setAccountInfo(info)),
    },
    { signal, newId: randomUuid },
  );
}

export interface LinkRun {
  link: SubscriptionLink;
  address: string;
  /** A get.php link: its channel list is the way out when the account does not answer. */
  playlist: boolean;
}

/** Adds a subscription link; true when it was added (the address field may then be cleared). */
export async function addSubscriptionLink(
  run: LinkRun,
  report: ImportReport,
  deps: ImportDeps = {},
): Promise<boolean> {
  const signal = begin();
  report(linkText("testing"));
  const name = await (deps.addSubscription ?? addToState)(run.link, signal);
  if (signal.aborted) return false;
  if (name !== null) {
    report(linkText("added", { name }));
    return true;
  }
  if (run.playlist) await importPlaylistAddress(run.address, true, report, deps);
  else report(linkText("noAnswer"));
  return false;
}
