// The credential-free JSON text of a downloaded catalogue, built from the parcel's slices:
// the list is serialised once for both. Only when a credential may occur in it does the
// text come from a redacted copy instead.
import { credentialPatterns, redactCopy, type CredentialOwner } from "../cache/redact";
import type { CatalogData } from "./types";

/** `JSON.stringify(data)`, its items taken from slices of the same list. */
export function catalogText(data: CatalogData, slices: readonly string[]): string {
  const parts = [`{"kind":${JSON.stringify(data.kind)}`];
  if (data.kind === "live") parts.push(`,"accountInfo":${JSON.stringify(data.accountInfo)}`);
  parts.push(`,"categories":${JSON.stringify(data.categories)},"items":[`);
  for (let i = 0; i < slices.length; i++) {
    if (i > 0) parts.push(",");
    parts.push(slices[i].slice(1, -1));
  }
  parts.push("]}");
  return parts.join("");
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

/**
 * Whether a credential pattern may occur in the JSON text: a text value that holds a
 * pattern holds it in its escaped form. A pattern with a lone surrogate escapes
 * differently beside its neighbours, so it always counts as present.
 */
function mayReveal(text: string, owner: CredentialOwner): boolean {
  for (const pattern of credentialPatterns(owner)) {
    if (LONE_SURROGATE.test(pattern)) return true;
    if (text.includes(JSON.stringify(pattern).slice(1, -1))) return true;
  }
  return false;
}

/** The text to save, and whether redaction left anything out of it. */
export function credentialFreeText(
  data: CatalogData,
  slices: readonly string[],
  owner: CredentialOwner,
): { raw: string; removed: boolean } {
  const text = catalogText(data, slices);
  if (!mayReveal(text, owner)) return { raw: text, removed: false };
  const { value, removed } = redactCopy(data, owner);
  return { raw: JSON.stringify(value), removed };
}
