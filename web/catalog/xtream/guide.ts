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

const TEXT_CHARS = /^[\p{L}\p{M}\p{N}\p{P}\p{S}\s]+$/su;
const WORD_CHARS = /[\p{L}\p{M}\p{N}\s]/gu;
/** What a plain title sent raw looks like when it is also valid base64: one word or code. */
const PLAIN_WORD = /^(?:\p{Lu}?\p{Ll}+|[\p{Lu}\p{N}]+)\p{N}*$/u;

/** Reads as text: letters and the like only, mostly letters, digits and spaces. */
function readsAsText(s: string): boolean {
  if (!TEXT_CHARS.test(s) || !/\p{L}/u.test(s)) return false;
  return (s.match(WORD_CHARS)?.length ?? 0) >= 0.6 * [...s].length;
}

/**
 * The guide texts of one answer, decoded one by one. A text is decoded when it is base64 of UTF-8
 * text and either the answer's other texts are base64 too (all of them decode, one beyond doubt)
 * or it is base64 beyond doubt itself. Short plain titles ("News", "Kids") are often valid base64,
 * which is why a text is not decoded on its form alone.
 */
export function decodeGuideTexts(values: readonly unknown[]): string[] {
  const raws = values.map((v) => (typeof v === "string" ? v : ""));
  const decoded = raws.map((raw) => (raw === "" ? undefined : fromBase64(raw)));
  const reads = decoded.map((d) => d !== undefined && readsAsText(d));
  const word = raws.map((raw) => PLAIN_WORD.test(raw));
  const sure = reads.map((r, i) => r && !word[i]);
  const allBase64 =
    sure.some(Boolean) && raws.every((raw, i) => raw === "" || decoded[i] !== undefined);
  return raws.map((raw, i) => {
    const text = decoded[i];
    if (text === undefined) return raw;
    // In a base64 answer only a plain word that decodes to no text stays as sent.
    return sure[i] || (allBase64 && (reads[i] || !word[i])) ? text : raw;
  });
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

/** The programmes of a listing, sorted by start, texts decoded. Entries without usable times are dropped. */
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
  decodeTexts(out);
  // Array sort is stable: entries of one start keep the provider's order.
  return out.sort((a, b) => a.start_timestamp - b.start_timestamp);
}

function decodeTexts(programmes: Programme[]): void {
  const texts = decodeGuideTexts(programmes.flatMap((p) => [p.title, p.description]));
  programmes.forEach((p, i) => {
    p.title = texts[i * 2];
    p.description = texts[i * 2 + 1];
  });
}
