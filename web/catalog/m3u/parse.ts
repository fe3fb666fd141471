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

// The attributes an entry reads, in lower case; lists write them in any case.
const TVG_NAME = 0;
const TVG_LOGO = 1;
const TVG_ID = 2;
const GROUP_TITLE = 3;
const ATTRIBUTE_NAMES = ["tvg-name", "tvg-logo", "tvg-id", "group-title"];

/** Which of ATTRIBUTE_NAMES line[start, end) is, in any case; -1 for none. */
function attributeIndex(line: string, start: number, end: number): number {
  for (let k = 0; k < ATTRIBUTE_NAMES.length; k++) {
    const name = ATTRIBUTE_NAMES[k];
    if (name.length !== end - start) continue;
    let i = 0;
    // Name characters are ASCII: setting 0x20 folds letters and leaves "-" as it is.
    while (i < name.length && (line.charCodeAt(start + i) | 0x20) === name.charCodeAt(i)) i++;
    if (i === name.length) return k;
  }
  return -1;
}

// Reused by every line: the parse is synchronous and each line's values are copied out at once.
const attributeValues: (string | undefined)[] = [undefined, undefined, undefined, undefined];

/**
 * The values of the first `name="…"` of each attribute name, in one pass over the line:
 * undefined where the attribute is absent or its value has no closing quote.
 */
function readAttributes(line: string): (string | undefined)[] {
  const values = attributeValues;
  values.fill(undefined);
  let seen = 0;
  const all = (1 << ATTRIBUTE_NAMES.length) - 1;
  let at = line.indexOf('="');
  while (at > 0 && seen !== all) {
    let start = at;
    while (start > 0 && isNameChar(line.charCodeAt(start - 1))) start--;
    const k = start < at ? attributeIndex(line, start, at) : -1;
    if (k >= 0 && (seen & (1 << k)) === 0) {
      seen |= 1 << k;
      const end = line.indexOf('"', at + 2);
      if (end >= 0) values[k] = line.slice(at + 2, end);
    }
    at = line.indexOf('="', at + 2);
  }
  return values;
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
  const values = readAttributes(line);
  const entry: Pending = { name: values[TVG_NAME] || titleAfterComma(line) || DEFAULT_NAME };
  if (values[TVG_LOGO] !== undefined) entry.logo = values[TVG_LOGO];
  if (values[TVG_ID] !== undefined) entry.tvgId = values[TVG_ID];
  if (values[GROUP_TITLE] !== undefined) entry.group = values[GROUP_TITLE];
  return entry;
}

function isAsciiSpace(c: number): boolean {
  return c === 32 || c === 9 || c === 13 || c === 11 || c === 12;
}

// A scheme ("http:", "rtmp:", "udp:" …) makes an address absolute.
const HAS_SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/**
 * An entry's address as a browser resolves a link: a relative one against the list's own
 * address; an absolute one, or one the URL rules cannot resolve, exactly as written.
 */
export function entryAddress(address: string, base: string | undefined): string {
  if (base === undefined || HAS_SCHEME.test(address)) return address;
  try {
    return new URL(address, base).href;
  } catch {
    return address;
  }
}

interface ParseOptions {
  /** The address the list came from; without it relative addresses stay as written. */
  base?: string;
}

/**
 * Reads a list's lines in turn, all at once or in slices of time, so a page can read a big
 * list between its other tasks. Lines end at a line feed, a carriage return and line feed,
 * or a lone carriage return.
 */
export class M3uReader {
  private readonly streams: LiveStream[] = [];
  private readonly categories: string[] = [];
  private readonly seenGroups = new Set<string>();
  private pending: Pending | null = null;
  private pos = 0;
  // The next line feed and carriage return, each searched again only once passed, so the
  // text is read once whatever its line ends; -1 when there is none further on.
  private nextLf: number;
  private nextCr: number;
  private hlsMedia = false;

  constructor(
    private text: string,
    private readonly base?: string,
  ) {
    this.nextLf = text.indexOf("\n");
    this.nextCr = text.indexOf("\r");
  }

  /**
   * Goes on with the next piece of the list once this one is read: a list too large to
   * hold as one text comes in pieces, each ending with a line feed but the last.
   */
  continueWith(text: string): void {
    if (this.hlsMedia) return;
    this.text = text;
    this.pos = 0;
    this.nextLf = text.indexOf("\n");
    this.nextCr = text.indexOf("\r");
  }

  /** Reads on until the end, or until `performance.now()` passes `deadline`; true at the end. */
  read(deadline = Infinity): boolean {
    const { text, base, streams, categories, seenGroups } = this;
    const length = text.length;
    let { pending, pos, nextLf, nextCr } = this;
    let lines = 0;
    while (pos < length) {
      if ((++lines & 1023) === 0 && deadline !== Infinity && performance.now() > deadline) break;
      if (nextLf >= 0 && nextLf < pos) nextLf = text.indexOf("\n", pos);
      if (nextCr >= 0 && nextCr < pos) nextCr = text.indexOf("\r", pos);
      let end = nextLf < 0 ? length : nextLf;
      let next = end + 1;
      if (nextCr >= 0 && nextCr < end) {
        end = nextCr;
        next = nextCr + 1 === nextLf ? nextLf + 1 : nextCr + 1;
      }
      let first = pos;
      while (first < end && isAsciiSpace(text.charCodeAt(first))) first++;
      const lineStart = pos;
      pos = next;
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
          this.hlsMedia = true;
          pos = length;
          break;
        }
        continue;
      }
      if (pending === null) continue;
      const n = streams.length + 1;
      const stream: LiveStream = { num: n, stream_id: n, name: pending.name, stream_type: "live" };
      if (pending.logo !== undefined) stream.stream_icon = pending.logo;
      if (pending.tvgId !== undefined) stream.epg_channel_id = pending.tvgId;
      if (pending.group !== undefined) stream.category_id = `m3u:${pending.group}`;
      stream.direct_source = entryAddress((line ?? text.slice(first, end)).trim(), base);
      streams.push(stream);
      pending = null;
    }
    this.pending = pending;
    this.pos = pos;
    this.nextLf = nextLf;
    this.nextCr = nextCr;
    return pos >= length;
  }

  /** What was read so far: the whole list once `read` returned true. */
  result(): M3uPlaylist {
    if (this.hlsMedia) return { streams: [], categories: [], hlsMedia: true };
    return { streams: this.streams, categories: this.categories };
  }
}

export function parseM3u(text: string, options: ParseOptions = {}): M3uPlaylist {
  const reader = new M3uReader(text, options.base);
  reader.read();
  return reader.result();
}
