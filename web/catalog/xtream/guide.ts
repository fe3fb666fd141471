// Guide entries from the epg_listings of get_short_epg and
// get_simple_data_table. Titles and descriptions arrive in Base64.
import type { Programme } from "../types";
import { isObject } from "./values";

const utf8 = new TextDecoder("utf-8", { fatal: true });
/** A control character other than tab, line feed and carriage return. */
function hasControl(s: string): boolean {
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if ((c < 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) || c === 0x7f) return true;
  }
  return false;
}

function decodeBase64Text(value: unknown): string {
  if (typeof value !== "string") return "";
  try {
    const binary = atob(value);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    const decoded = utf8.decode(bytes);
    return hasControl(decoded) ? value : decoded;
  } catch {
    return value;
  }
}

function seconds(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value === "string" && value.trim() !== "") {
    const n = Number(value);
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

export function parseEpgListings(listings: unknown): Programme[] {
  if (!Array.isArray(listings)) return [];
  const out: Programme[] = [];
  listings.forEach((entry, position) => {
    if (!isObject(entry)) return;
    const start = seconds(entry.start_timestamp);
    const stop = seconds(entry.stop_timestamp ?? entry.end_timestamp);
    if (start === undefined || stop === undefined || !(stop > start)) return;
    const programme: Programme = {
      id: entry.id != null && typeof entry.id !== "object" ? String(entry.id) : String(position),
      title: decodeBase64Text(entry.title),
      description: decodeBase64Text(entry.description),
      start_timestamp: start,
      stop_timestamp: stop,
    };
    if ("has_archive" in entry) programme.has_archive = String(entry.has_archive) === "1";
    out.push(programme);
  });
  // Array sort is stable.
  return out.sort((a, b) => a.start_timestamp - b.start_timestamp);
}
