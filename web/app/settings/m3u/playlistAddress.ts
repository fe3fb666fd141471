// What the M3U address field accepts, and how errors are shown without any address in them.

const PLAYLIST_ADDRESS = /^https?:\/\/\S+$/i;
const ANY_ADDRESS = /\b\w+:\/\/\S+/g;
const GET_PHP = /\/get\.php\/?$/i;

/** The trimmed address when it is an http or https one, else null. */
export function playlistAddress(text: string): string | null {
  const trimmed = text.trim();
  return PLAYLIST_ADDRESS.test(trimmed) ? trimmed : null;
}

/** A get.php link is also a plain channel list, so it can be imported as one. */
export function isGetPhpLink(address: string): boolean {
  try {
    return GET_PHP.test(new URL(address).pathname);
  } catch {
    return false;
  }
}

/** The error as text, each address (and any password in it) replaced by "…". */
export function shownError(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return text.replace(ANY_ADDRESS, "…");
}

/** The name an imported list goes by: the address's host. */
export function addressHost(address: string): string {
  try {
    return new URL(address).hostname || address;
  } catch {
    return address;
  }
}
