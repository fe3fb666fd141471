// The request both media loaders send. Providers send no cross-origin headers, so
// inside the program it goes through the native HTTP service, which the page's
// own fetch could not read; in a plain browser the page's fetch is all there is.
import { isInsideShell } from "../foundation/native/environment";
import { bodyAddressOf } from "../foundation/native/fetchBody";
import { shellFetch } from "../foundation/native/shellFetch";
import { appStore } from "../household/state/store";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { normalizeBaseUrl } from "../catalog/xtream/baseUrl";

/** Milliseconds to wait for a provider's connection. */
const MEDIA_CONNECT_TIMEOUT = 15_000;

/** Only http(s) addresses reach the network; file:, data:, blob: and the like never do. */
export function isHttpAddress(address: string): boolean {
  try {
    const { protocol } = new URL(address);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

/** What the bridge takes for a list read from a file: data of no network, public hosts only. */
const FILE_LIST = "file:";

/**
 * Where the media data came from: the active subscription's address, or the imported list's.
 * Every media address (a stream, a direct source, a list entry, a segment or key an HLS list
 * names) comes from that data, so the program lets it reach this machine or the home network
 * only where the subscription or list itself is; a list read from a file, nowhere but public
 * hosts.
 */
function mediaSubscription(): string | undefined {
  const state = appStore.getState();
  if (state.source === "m3u") return state.playlistOrigin ?? FILE_LIST;
  const base = activeXtreamSubscription(state)?.baseUrl;
  try {
    return base === undefined ? undefined : normalizeBaseUrl(base);
  } catch {
    return undefined;
  }
}

export function mediaFetch(
  address: string,
  init: { headers?: Record<string, string>; signal: AbortSignal },
): Promise<Response> {
  if (!isHttpAddress(address)) return Promise.reject(new TypeError("Not an http(s) address"));
  if (isInsideShell()) {
    return shellFetch(address, {
      ...init,
      connectTimeout: MEDIA_CONNECT_TIMEOUT,
      subscription: mediaSubscription(),
    });
  }
  return fetch(address, init);
}

/** Lets a body go without waiting for it or hearing of its failure. */
export function dropBody(response: Response): void {
  response.body?.cancel().catch(() => {});
}

/**
 * The whole body. One the program serves at a loopback address is read there by the web
 * view itself, which spares a segment's pieces the trip through script; an abort then
 * stops the program's transfer too.
 */
export async function readWholeBody(response: Response, signal: AbortSignal): Promise<ArrayBuffer> {
  const address = bodyAddressOf(response);
  if (!address) return response.arrayBuffer();
  const stop = () => address.cancel();
  signal.addEventListener("abort", stop, { once: true });
  try {
    const direct = await fetch(address.url, { signal, cache: "no-store" });
    if (!direct.ok) throw new Error(`Body transfer failed (HTTP ${direct.status})`);
    return await direct.arrayBuffer();
  } finally {
    signal.removeEventListener("abort", stop);
  }
}

export const MEDIA_REQUEST_FAILED = "Media request failed";
