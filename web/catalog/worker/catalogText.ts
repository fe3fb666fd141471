// The credential-free JSON text of a downloaded catalogue, built from the parcel's slices:
// the list is serialised once for both. Only when a credential may occur in it does the
// text come from a redacted copy instead. The text is kept as ASCII bytes in parts (see
// wireText), which a worker keeps as a blob without ever joining them.
import { catalogHasher } from "../cache/catalogHash";
import { credentialPatterns, redactCopy, type CredentialOwner } from "../cache/redact";
import type { CatalogData } from "./types";
import type { TextLayout } from "./textLayout";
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
  const patterns = escapedPatterns(owner);
  return patterns === undefined || texts.some((text) => patterns.some((p) => text.includes(p)));
}

/** The patterns as JSON escapes them; none when one must always count as present. */
function escapedPatterns(owner: CredentialOwner): string[] | undefined {
  const escaped: string[] = [];
  for (const pattern of credentialPatterns(owner)) {
    if (LONE_SURROGATE.test(pattern)) return undefined;
    escaped.push(JSON.stringify(pattern).slice(1, -1));
  }
  return escaped;
}

/**
 * The text to save followed while its slices are made, in order: once they are all in, the
 * hash of the text they make, as long as neither they nor the head may reveal a credential
 * (`credentialFreeText` then writes them as they are).
 */
export function cleanTextHasher(frame: Omit<CatalogData, "items">, owner: CredentialOwner) {
  const patterns = escapedPatterns(owner);
  const reveals = (text: string) =>
    patterns === undefined || patterns.some((p) => text.includes(p));
  const head = headOf({ ...frame, items: [] } as CatalogData);
  let clean = !reveals(head);
  const hash = catalogHasher();
  hash.addBytes(toWire(head));
  let first = true;
  return {
    add(text: string, wire: Uint8Array) {
      if (clean && reveals(text)) clean = false;
      if (!first) hash.addBytes(COMMA);
      first = false;
      hash.addBytes(wire.subarray(1, wire.length - 1));
    },
    /** The hash of the whole text, or none when it may reveal a credential. */
    end(): string | undefined {
      if (!clean) return undefined;
      hash.addBytes(END);
      return hash.digest();
    },
  };
}

function layoutOf(parts: readonly Uint8Array[]): TextLayout {
  const slices: number[] = [];
  // The head, then the slices with a comma between, then the end.
  for (let i = 1; i < parts.length - 1; i += 2) slices.push(parts[i].length);
  return { head: parts[0].length, slices };
}

/**
 * The text to save in wire form, and whether redaction left anything out of it; its layout
 * when it was written from the slices. `slices` are the JSON slices of the items, `wire` the
 * same in wire form. `clean` is what the slices were found to be on the way (see
 * cleanTextHasher), when they were: they are then not searched again.
 */
export function credentialFreeText(
  data: CatalogData,
  slices: readonly string[],
  wire: readonly Uint8Array[],
  owner: CredentialOwner,
  clean?: boolean,
): { parts: Uint8Array<ArrayBuffer>[]; removed: boolean; layout?: TextLayout } {
  if (clean ?? !mayReveal([headOf(data), ...slices], owner)) {
    const parts = catalogTextParts(data, wire);
    return { parts, removed: false, layout: layoutOf(parts) };
  }
  const { value, removed } = redactCopy(data, owner);
  return { parts: [toWire(JSON.stringify(value))], removed };
}
