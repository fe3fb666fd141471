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
 * Where the slices lie in a text made by `catalogTextParts`: its items start at byte `head`,
 * and slice i fills the next `slices[i]` bytes (its items without the brackets), one comma
 * between two slices.
 */
export interface TextLayout {
  head: number;
  slices: number[];
}

/** Whether a value read back is a layout: a head, and slices that each hold something. */
export function isTextLayout(value: unknown): value is TextLayout {
  if (typeof value !== "object" || value === null) return false;
  const { head, slices } = value as Record<string, unknown>;
  return (
    Number.isSafeInteger(head) &&
    (head as number) > 0 &&
    Array.isArray(slices) &&
    slices.every((n) => Number.isSafeInteger(n) && n > 0)
  );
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
 * same in wire form.
 */
export function credentialFreeText(
  data: CatalogData,
  slices: readonly string[],
  wire: readonly Uint8Array[],
  owner: CredentialOwner,
): { parts: Uint8Array<ArrayBuffer>[]; removed: boolean; layout?: TextLayout } {
  if (!mayReveal([headOf(data), ...slices], owner)) {
    const parts = catalogTextParts(data, wire);
    return { parts, removed: false, layout: layoutOf(parts) };
  }
  const { value, removed } = redactCopy(data, owner);
  return { parts: [toWire(JSON.stringify(value))], removed };
}
