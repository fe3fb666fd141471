// Guide entries from the epg_listings of get_short_epg and get_simple_data_table.
// Most providers send titles and descriptions in base64, some as plain text.
import type { Programme } from "../types";
import { isObject } from "./values";

const utf8 = new TextDecoder("utf-8", { fatal: true });
/** Padded standard base64, nothing else: atob alone would also take spaces and missing padding. */
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;
/** The largest time in seconds a Date can hold. */
const MAX_SECONDS = 8.64e12;

/** A control character other than tab, line feed and carriage return. */
function hasControl(s: string): boolean {
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c < 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) return true;
  }
  return false;
}

/** The text the value is the base64 form of, or undefined when it is not base64 of UTF-8 text. */
function fromBase64(value: string): string | undefined {
  if (!BASE64.test(value)) return undefined;
  const binary = atob(value);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  let decoded: string;
  try {
    decoded = utf8.decode(bytes);
  } catch {
    return undefined;
  }
  return hasControl(decoded) ? undefined : decoded;
}

/** One guide text: decoded when it is base64 of UTF-8 text, else as sent; "" for a non-text. */
export function decodeGuideText(value: unknown): string {
  if (typeof value !== "string") return "";
  return fromBase64(value) ?? value;
}

function seconds(value: unknown): number | undefined {
  let n: number;
  if (typeof value === "number") n = value;
  else if (typeof value === "string" && value.trim() !== "") n = Number(value);
  else return undefined;
  return Number.isFinite(n) && Math.abs(n) <= MAX_SECONDS ? n : undefined;
}

function idOf(entry: Record<string, unknown>, position: number): string {
  const id = entry.id;
  return id != null && typeof id !== "object" ? String(id) : String(position);
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/**
 * The programmes of a listing, sorted by start. Entries without usable times are dropped. The
 * texts are decoded only when every non-empty one of the answer is base64 of UTF-8 text: short
 * plain titles are often valid base64 too, and decoding them one by one would garble them.
 */
export function parseEpgListings(listings: unknown): Programme[] {
  if (!Array.isArray(listings)) return [];
  const out: Programme[] = [];
  for (let position = 0; position < listings.length; position++) {
    const entry: unknown = listings[position];
    if (!isObject(entry)) continue;
    const start = seconds(entry.start_timestamp);
    const stop = seconds(entry.stop_timestamp ?? entry.end_timestamp);
    if (start === undefined || stop === undefined || !(stop > start)) continue;
    const programme: Programme = {
      id: idOf(entry, position),
      title: text(entry.title),
      description: text(entry.description),
      start_timestamp: start,
      stop_timestamp: stop,
    };
    if (entry.has_archive != null) programme.has_archive = String(entry.has_archive) === "1";
    out.push(programme);
  }
  decodeAll(out);
  // Array sort is stable: entries of one start keep the provider's order.
  return out.sort((a, b) => a.start_timestamp - b.start_timestamp);
}

/** Replaces the texts by their decoded form when all of them decode; else leaves them all. */
function decodeAll(programmes: Programme[]): void {
  const decoded: string[] = new Array(programmes.length * 2);
  for (let i = 0; i < programmes.length; i++) {
    const p = programmes[i];
    for (let k = 0; k < 2; k++) {
      const raw = k === 0 ? p.title : p.description;
      if (raw === "") {
        decoded[i * 2 + k] = "";
        continue;
      }
      const plain = fromBase64(raw);
      if (plain === undefined) return;
      decoded[i * 2 + k] = plain;
    }
  }
  for (let i = 0; i < programmes.length; i++) {
    programmes[i].title = decoded[i * 2];
    programmes[i].description = decoded[i * 2 + 1];
  }
}
