// M3U/M3U8 channel lists. One pass over the text by index: no split into a
// line array, no copy of lines that are skipped, so lists of 600,000 entries
// cost little beyond the records themselves.
import type { LiveStream } from "../types";

export interface M3uPlaylist {
  streams: LiveStream[];
  /** Group titles in order of first appearance. */
  categories: string[];
  /** True when the text is an HLS media playlist (segments, not channels). */
  hlsMedia?: true;
}

interface Pending {
  name: string;
  logo?: string;
  tvgId?: string;
  group?: string;
}

const EXTINF = "#EXTINF:";
// Tags only an HLS media playlist carries.
const HLS_MEDIA_TAGS = [
  "#EXT-X-TARGETDURATION",
  "#EXT-X-MEDIA-SEQUENCE",
  "#EXT-X-PLAYLIST-TYPE",
  "#EXT-X-ENDLIST",
];
const DEFAULT_NAME = "Chaîne";

function isNameChar(c: number): boolean {
  return (
    (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === 45 || c === 95
  );
}

/** The value of the first `name="…"` attribute of the line, else undefined. */
export function attribute(line: string, name: string): string | undefined {
  const needle = `${name}="`;
  let at = line.indexOf(needle);
  while (at >= 0) {
    if (at === 0 || !isNameChar(line.charCodeAt(at - 1))) {
      const start = at + needle.length;
      const end = line.indexOf('"', start);
      return end < 0 ? undefined : line.slice(start, end);
    }
    at = line.indexOf(needle, at + 1);
  }
  return undefined;
}

/** Text after the first comma that stands outside double-quoted values. */
function titleAfterComma(line: string): string {
  let quotes = 0;
  for (let i = 0; i < line.length; i++) if (line.charCodeAt(i) === 34) quotes++;
  let seen = 0;
  for (let i = 0; i < line.length; i++) {
    const c = line.charCodeAt(i);
    if (c === 34) seen++;
    else if (c === 44 && (quotes - seen) % 2 === 0) return line.slice(i + 1).trim();
  }
  return "";
}

function readExtinf(line: string): Pending {
  const tvgName = attribute(line, "tvg-name");
  const entry: Pending = { name: tvgName || titleAfterComma(line) || DEFAULT_NAME };
  const logo = attribute(line, "tvg-logo");
  if (logo !== undefined) entry.logo = logo;
  const tvgId = attribute(line, "tvg-id");
  if (tvgId !== undefined) entry.tvgId = tvgId;
  const group = attribute(line, "group-title");
  if (group !== undefined) entry.group = group;
  return entry;
}

function isAsciiSpace(c: number): boolean {
  return c === 32 || c === 9 || c === 13 || c === 11 || c === 12;
}

export function parseM3u(text: string): M3uPlaylist {
  const streams: LiveStream[] = [];
  const categories: string[] = [];
  const seenGroups = new Set<string>();
  let pending: Pending | null = null;
  const length = text.length;
  let pos = 0;
  while (pos < length) {
    let end = text.indexOf("\n", pos);
    if (end < 0) end = length;
    let first = pos;
    while (first < end && isAsciiSpace(text.charCodeAt(first))) first++;
    const lineStart = pos;
    pos = end + 1;
    if (first === end) continue;
    let c = text.charCodeAt(first);
    // Other leading white space (a byte-order mark, no-break spaces): trim properly.
    let line: string | undefined;
    if (c > 127) {
      line = text.slice(lineStart, end).trim();
      if (line === "") continue;
      c = line.charCodeAt(0);
    }
    if (c === 35) {
      line ??= text.slice(first, end);
      if (line.startsWith(EXTINF)) {
        pending = readExtinf(line.trim());
        const group = pending.group;
        if (group !== undefined && !seenGroups.has(group)) {
          seenGroups.add(group);
          categories.push(group);
        }
      } else if (
        line.startsWith("#EXT-X-") &&
        HLS_MEDIA_TAGS.some((tag) => line!.startsWith(tag))
      ) {
        return { streams: [], categories: [], hlsMedia: true };
      }
      continue;
    }
    if (pending === null) continue;
    const n = streams.length + 1;
    const stream: LiveStream = { num: n, stream_id: n, name: pending.name, stream_type: "live" };
    if (pending.logo !== undefined) stream.stream_icon = pending.logo;
    if (pending.tvgId !== undefined) stream.epg_channel_id = pending.tvgId;
    if (pending.group !== undefined) stream.category_id = `m3u:${pending.group}`;
    stream.direct_source = (line ?? text.slice(first, end)).trim();
    streams.push(stream);
    pending = null;
  }
  return { streams, categories };
}
