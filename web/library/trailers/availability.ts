// Whether a trailer still exists: removed and private videos answer 404 or 400 to the oEmbed
// query. Anything else, a failed request included, counts as available; the player page
// offers YouTube when it then fails.
import { isInsideShell } from "../../foundation/native/environment";
import { isTrailerAddress, oembedUrl } from "./trailerAddress";

const CONNECT_TIMEOUT_MS = 8000;
const NOT_AVAILABLE = new Set([400, 404]);

let answers = new Map<string, Promise<boolean>>();

async function transport(url: string): Promise<Response> {
  if (!isInsideShell()) return fetch(url);
  const { shellFetch } = await import("../../foundation/native/shellFetch");
  return shellFetch(url, { connectTimeout: CONNECT_TIMEOUT_MS });
}

async function check(address: string): Promise<boolean> {
  try {
    const response = await transport(oembedUrl(address));
    void response.body?.cancel().catch(() => {});
    return !NOT_AVAILABLE.has(response.status);
  } catch {
    return true;
  }
}

export function isTrailerAvailable(address: string): Promise<boolean> {
  if (!isTrailerAddress(address)) return Promise.resolve(false);
  let answer = answers.get(address);
  if (!answer) {
    answer = check(address);
    answers.set(address, answer);
  }
  return answer;
}

/** The first available distinct candidate, checked one after the other; null when none is. */
export async function firstAvailableTrailer(
  candidates: readonly (string | null | undefined)[],
): Promise<string | null> {
  const seen = new Set<string>();
  for (const candidate of candidates) {
    if (!candidate || seen.has(candidate)) continue;
    seen.add(candidate);
    if (await isTrailerAvailable(candidate)) return candidate;
  }
  return null;
}

/** Test hook: a page as just loaded. */
export function resetTrailerAvailability(): void {
  answers = new Map();
}
