// The console line of a failed short-guide refresh: the error's text without the request
// address, which holds the subscription's user name and password.
import { credentialPatterns, type CredentialOwner } from "../../catalog/cache/redact";

const ADDRESS = /[a-z][a-z0-9+.-]{0,20}:\/\/\S*/gi;

export function guideErrorText(error: unknown, owner: CredentialOwner | undefined): string {
  let text = error instanceof Error ? error.message : String(error);
  text = text.replace(ADDRESS, "…");
  if (!owner) return text;
  // The bare user name too: a console line loses nothing by it.
  const patterns = [...credentialPatterns(owner), owner.username].filter((p) => p.length >= 3);
  for (const pattern of patterns) text = text.split(pattern).join("…");
  return text;
}
