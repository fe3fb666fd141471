// The M3U import of the settings: a list from a file or an address, or a subscription link
// added as a full subscription. Only the newest import counts: starting one aborts the one
// still running, so a slow earlier download never replaces a newer list.
import { importM3uInSlices } from "../../../catalog/m3u/import";
import { listOrigin } from "../../../catalog/m3u/origin";
import {
  addTestedSubscription,
  isRefusal,
  type AccountRefusal,
  type SubscriptionLink,
} from "../../../catalog/subscriptions";
import type { Category, LiveStream } from "../../../catalog/types";
import { fillText } from "../../../i18n/fill";
import type { Locale } from "../../../i18n/locale";
import { mainText } from "../../../i18n/main";
import { randomUuid } from "../../../foundation/native/uuid";
import { appStore } from "../../state/store";
import { subscriptionLinkTexts } from "../../subscriptions/subscriptionLinkTexts";
import { downloadPlaylist, type DownloadedPlaylist, type PlaylistFetch } from "./downloadPlaylist";
import { addressHost, shownError } from "./playlistAddress";

/** Where a run writes its messages; the page drops them once it is gone. */
export type ImportReport = (message: string) => void;

export interface ImportDeps {
  fetch?: PlaylistFetch;
  /** Adds the tested subscription: its name, the server's refusal, or null for no answer. */
  addSubscription?: (
    link: SubscriptionLink,
    signal: AbortSignal,
  ) => Promise<string | AccountRefusal | null>;
  importPlaylist?: (streams: LiveStream[], categories: Category[], origin: string | null) => void;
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

type LinkTextKey =
  | "testing"
  | "added"
  | "trying"
  | "fallback"
  | "noAnswer"
  | "refused"
  | "refusedTrying"
  | "refusedFallback"
  | "serverSaid";

function linkText(key: LinkTextKey, values?: { name: string } | { message: string }): string {
  const text = subscriptionLinkTexts(locale())[key];
  return values ? fillText(text, values) : text;
}

/**
 * Why a subscription link's list is imported alone: its account did not answer, or its
 * server refused the account. False for a list imported for itself.
 */
type Fallback = false | "noAnswer" | AccountRefusal;

/** The refusal sentence, then the server's own words when it gave some. */
function refusalText(key: "refused" | "refusedFallback", refusal: AccountRefusal): string {
  const said = refusal.message;
  return said === undefined
    ? linkText(key)
    : `${linkText(key)} ${linkText("serverSaid", { message: said })}`;
}

/** `text` after what the fallback says: for a list that was imported, or for one that was not. */
function prefixed(fallback: Fallback, imported: boolean, text: string): string {
  if (fallback === false) return text;
  const head = isRefusal(fallback)
    ? refusalText(imported ? "refusedFallback" : "refused", fallback)
    : linkText(imported ? "fallback" : "noAnswer");
  return `${head} ${text}`;
}

function failed(error: unknown, fallback: Fallback, report: ImportReport): void {
  const text = mainText(locale(), "m3uFailed", { error: shownError(error) });
  report(prefixed(fallback, false, text));
}

/** Reads the list in slices; a newer import that starts meanwhile (`signal`) wins. */
async function importBytes(
  bytes: Uint8Array,
  base: string | undefined,
  origin: string | null,
  name: string,
  fallback: Fallback,
  signal: AbortSignal,
  report: ImportReport,
  deps: ImportDeps,
): Promise<void> {
  let source;
  try {
    source = await importM3uInSlices(bytes, base, signal);
  } catch (error) {
    if (!signal.aborted) failed(error, fallback, report);
    return;
  }
  if (source === null || signal.aborted) return;
  if (source.streams.length === 0) {
    report(prefixed(fallback, false, mainText(locale(), "m3uEmpty")));
    return;
  }
  const importPlaylist = deps.importPlaylist ?? appStore.getState().importPlaylist;
  importPlaylist(source.streams, source.categories, origin);
  const n = new Intl.NumberFormat(locale()).format(source.streams.length);
  report(prefixed(fallback, true, mainText(locale(), "m3uImported", { n, name })));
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
  // A file has no address: its relative addresses stay as written, and it names no network.
  if (!signal.aborted)
    await importBytes(bytes, undefined, null, file.name, false, signal, report, deps);
}

export async function importPlaylistAddress(
  address: string,
  fallback: Fallback,
  report: ImportReport,
  deps: ImportDeps = {},
): Promise<void> {
  const signal = begin();
  report(
    fallback === false
      ? mainText(locale(), "m3uLoading")
      : linkText(isRefusal(fallback) ? "refusedTrying" : "trying"),
  );
  let list: DownloadedPlaylist;
  try {
    list = await downloadPlaylist(address, signal, deps.fetch);
  } catch (error) {
    if (!signal.aborted) failed(error, fallback, report);
    return;
  }
  // The entries are held to the network of the address the user gave.
  const origin = listOrigin(address);
  const name = addressHost(address);
  if (!signal.aborted)
    await importBytes(list.bytes, list.url, origin, name, fallback, signal, report, deps);
}

function addToState(
  link: SubscriptionLink,
  signal: AbortSignal,
): Promise<string | AccountRefusal | null> {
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

interface LinkRun {
  link: SubscriptionLink;
  address: string;
  /** A get.php link: its channel list is the way out when the account is not added. */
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
  const outcome = await (deps.addSubscription ?? addToState)(run.link, signal);
  if (signal.aborted) return false;
  if (typeof outcome === "string") {
    report(linkText("added", { name: outcome }));
    return true;
  }
  const fallback: Fallback = outcome ?? "noAnswer";
  if (run.playlist) await importPlaylistAddress(run.address, fallback, report, deps);
  else report(isRefusal(fallback) ? refusalText("refused", fallback) : linkText("noAnswer"));
  return false;
}
