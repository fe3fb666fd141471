// The credential-free JSON text of a downloaded catalogue, built from the parcel's slices:
// the list is serialised once for both. Only when a credential may occur in it does the
// text come from a redacted copy instead. The text is kept as ASCII bytes in parts (see
// wireText), which a worker hands over as a blob without ever joining them.
import { credentialPatterns, redactCopy, type CredentialOwner } from "../cache/redact";
import type { CatalogData } from "./types";
import { fromWire, toWire } from "./wireText";

const COMMA = toWire(",");
const END = toWire("]}");

/** Everything of `JSON.stringify(data)` before the first item. */
function headOf(data: CatalogData): string {
  const account = data.kind === "live" ? `,"accountInfo":${JSON.stringify(data.accountInfo)}` : "";
  return `{"kind":${JSON.stringify(data.kind)}${account},"categories":${JSON.stringify(data.categories)},"items":[`;
}

/** `JSON.stringify(data)` in wire form, its items taken from wire slices of the same list. */
export function catalogTextParts(
  data: CatalogData,
  slices: readonly Uint8Array[],
): Uint8Array<ArrayBuffer>[] {
  const parts = [toWire(headOf(data))];
  for (let i = 0; i < slices.length; i++) {
    if (i > 0) parts.push(COMMA);
    const slice = slices[i];
    parts.push(slice.subarray(1, slice.length - 1) as Uint8Array<ArrayBuffer>);
  }
  parts.push(END);
  return parts;
}

/** The parts as one text. */
export function textOfParts(parts: readonly Uint8Array[]): string {
  return parts.map(fromWire).join("");
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

/**
 * Whether a credential pattern may occur in the JSON texts: a text value that holds a
 * pattern holds it in its escaped form, inside one item and so inside one text. A pattern
 * with a lone surrogate escapes differently beside its neighbours, so it always counts as
 * present.
 */
function mayReveal(texts: readonly string[], owner: CredentialOwner): boolean {
  for (const pattern of credentialPatterns(owner)) {
    if (LONE_SURROGATE.test(pattern)) return true;
    const escaped = JSON.stringify(pattern).slice(1, -1);
    if (texts.some((text) => text.includes(escaped))) return true;
  }
  return false;
}

/**
 * The text to save in wire form, and whether redaction left anything out of it. `slices`
 * are the JSON slices of the items, `wire` the same in wire form.
 */
export function credentialFreeText(
  data: CatalogData,
  slices: readonly string[],
  wire: readonly Uint8Array[],
  owner: CredentialOwner,
): { parts: Uint8Array<ArrayBuffer>[]; removed: boolean } {
  if (!mayReveal([headOf(data), ...slices], owner))
    return { parts: catalogTextParts(data, wire), removed: false };
  const { value, removed } = redactCopy(data, owner);
  return { parts: [toWire(JSON.stringify(value))], removed };
}
