// The request both media loaders send. Providers send no cross-origin headers, so
// inside the program it goes through the native HTTP service, which the page's
// own fetch could not read; in a plain browser the page's fetch is all there is.
import { isInsideShell } from "../app/native/environment";
import { shellFetch } from "../app/native/shellFetch";

/** Milliseconds to wait for a provider's connection. */
export const MEDIA_CONNECT_TIMEOUT = 15_000;

/** Only http(s) addresses reach the network; file:, data:, blob: and the like never do. */
export function isHttpAddress(address: string): boolean {
  try {
    const { protocol } = new URL(address);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

export function mediaFetch(
  address: string,
  init: { headers?: Record<string, string>; signal: AbortSignal },
): Promise<Response> {
  if (!isHttpAddress(address)) return Promise.reject(new TypeError("Not an http(s) address"));
  if (isInsideShell()) {
    return shellFetch(address, { ...init, connectTimeout: MEDIA_CONNECT_TIMEOUT });
  }
  return fetch(address, init);
}

/** Lets a body go without waiting for it or hearing of its failure. */
export function dropBody(response: Response): void {
  response.body?.cancel().catch(() => {});
}

export const MEDIA_REQUEST_FAILED = "Media request failed";
