// The console line of a failed short-guide refresh: the error's text without the request
// address, which holds the subscription's user name and password.
import { credentialPatterns, type CredentialOwner } from "../../catalog/cache/redact";

const ADDRESS = /[a-z][a-z0-9+.-]{0,20}:\/\/\S*/gi;

export function guideErrorText(error: unknown, owner: CredentialOwner | undefined): string {
  let text = error instanceof Error ? error.message : String(error);
  text = text.replace(ADDRESS, "…");
  if (owner) for (const pattern of credentialPatterns(owner)) text = text.split(pattern).join("…");
  return text;
}
