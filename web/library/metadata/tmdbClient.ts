// The one request of The Movie Database: the credential in its form, the 15 s limit, the
// program's HTTP bridge inside the program and the page's fetch in a browser.
import { isInsideShell } from "../../foundation/native/environment";
import { tmdbApiBase, tmdbCredential, tmdbImageBase } from "../../catalog/tmdb";

const TMDB_TIMEOUT_MS = 15_000;
const TMDB_CONNECT_TIMEOUT_MS = 10_000;
/** Bigger answers are refused rather than parsed on the page's thread. */
const TMDB_MAX_ANSWER_BYTES = 8 * 1024 * 1024;

const TMDB_LANGUAGES: Readonly<Record<string, string>> = Object.freeze({
  fr: "fr-FR",
  de: "de-DE",
  en: "en-US",
  it: "it-IT",
});

export function tmdbLanguage(locale: string): string {
  return Object.hasOwn(TMDB_LANGUAGES, locale) ? TMDB_LANGUAGES[locale] : "en-US";
}

/** A read access token: a JSON Web Token, whose text starts with base64 of '{"'. */
function isTokenCredential(credential: string): boolean {
  return /^ey[IJKL]/.test(credential);
}

/** An image address, or undefined when `path` is not a text beginning with "/". */
export function tmdbImage(size: string, path: unknown): string | undefined {
  return typeof path === "string" && path.startsWith("/") && path.length > 1
    ? `${tmdbImageBase()}/${size}${path}`
    : undefined;
}

async function transport(url: string, init: RequestInit): Promise<Response> {
  if (!isInsideShell()) return fetch(url, init);
  const { shellFetch } = await import("../../foundation/native/shellFetch");
  return shellFetch(url, { ...init, connectTimeout: TMDB_CONNECT_TIMEOUT_MS });
}

async function readCapped(response: Response): Promise<string> {
  if (!response.body) return response.text();
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let size = 0;
  let text = "";
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > TMDB_MAX_ANSWER_BYTES) {
      reader.cancel().catch(() => {});
      throw new Error("TMDb answer too large");
    }
    text += decoder.decode(value, { stream: true });
  }
  return text + decoder.decode();
}

/**
 * GET `path` (beginning with "/") with the query pairs in order; the parsed JSON body.
 * Fails with "TMDb <status>" outside 200-299. Other failures carry no address: the query
 * may hold the credential.
 */
export async function tmdbGet(
  path: string,
  params: ReadonlyArray<[string, string]> = [],
): Promise<unknown> {
  const credential = tmdbCredential();
  if (!credential) throw new Error("TMDb unavailable");
  const token = isTokenCredential(credential);
  const query = new URLSearchParams(params.map(([k, v]) => [k, v]));
  if (!token) query.append("api_key", credential);
  const url = `${tmdbApiBase()}${path}?${query}`;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), TMDB_TIMEOUT_MS);
  try {
    let response: Response;
    try {
      response = await transport(url, {
        method: "GET",
        headers: token ? { Authorization: `Bearer ${credential}` } : undefined,
        signal: controller.signal,
      });
    } catch {
      throw new Error(controller.signal.aborted ? "TMDb timeout" : "TMDb request failed");
    }
    if (response.status < 200 || response.status > 299) {
      response.body?.cancel().catch(() => {});
      throw new Error(`TMDb ${response.status}`);
    }
    let text: string;
    try {
      text = await readCapped(response);
    } catch (error) {
      if (controller.signal.aborted) throw new Error("TMDb timeout");
      throw error instanceof Error && error.message.startsWith("TMDb ")
        ? error
        : new Error("TMDb request failed");
    }
    try {
      return JSON.parse(text) as unknown;
    } catch {
      throw new Error("TMDb invalid answer");
    }
  } finally {
    clearTimeout(timer);
  }
}
