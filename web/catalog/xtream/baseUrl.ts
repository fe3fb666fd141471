// The server base address every request and stream address starts from.
import { INVALID_BASE_URL } from "./errors";

const API_FILE = /\/(?:player_api|get)\.php\/?$/;

/**
 * Parses a typed or pasted server address down to scheme, host, port and any
 * leading path. Fails with the URL parser's own error when it does not parse.
 */
export function normalizeBaseUrl(input: string): string {
  const url = new URL(input.trim());
  if (
    (url.protocol !== "http:" && url.protocol !== "https:") ||
    url.username !== "" ||
    url.password !== ""
  ) {
    throw new Error(INVALID_BASE_URL);
  }
  url.search = "";
  url.hash = "";
  url.pathname = url.pathname.replace(API_FILE, "").replace(/\/+$/, "");
  const href = url.href;
  return href.endsWith("/") ? href.slice(0, -1) : href;
}

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:\/\//;

/** Whether a typed address starts with a scheme ("http://", "rtmp://", ...). */
export function hasScheme(input: string): boolean {
  return SCHEME.test(input);
}
