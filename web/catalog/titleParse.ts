// The passes that read a scanned title into its title key, written year and
// tags: brackets, the leading tag prefix, the trailing run, then the key. The
// catalogue worker runs this same code, so both threads group identically.

import { foldWord, stripAccents } from "./titleFold";
import {
  scanTitle,
  WORD_ASCII,
  WORD_CAPITALS,
  WORD_COMPOUND,
  WORD_TAG,
  type TitleScan,
} from "./titleScan";
import type { HdrKind, Quality, VersionLanguage } from "./titleTagWords";
import { isWhiteSpace } from "./titleYears";
import {
  KIND_AUDIO,
  KIND_CODE,
  KIND_HDR,
  KIND_NEUTRAL,
  KIND_QUALITY,
  TAG_HDR,
  TAG_KIND,
  TAG_LANGUAGE,
  TAG_QUALITY,
  WORD_TEXT,
} from "./titleWordIds";

/** Tags found so far; the same fields as `TitleTags`, always present. */
export class FoundTags {
  quality: Quality = 0;
  hdr: HdrKind | undefined = undefined;
  strong: VersionLanguage[] = [];
  weak: VersionLanguage | undefined = undefined;
  /** `hdr` was set before `weak`: the order in which a `TitleTags` gets its fields. */
  hdrFirst = false;

  clear(): void {
    this.quality = 0;
    this.hdr = undefined;
    if (this.strong.length !== 0) this.strong.length = 0;
    this.weak = undefined;
    this.hdrFirst = false;
  }
}

/** What one title reads as; shared, valid until the next `readTitle`. */
interface TitleReading {
  scan: TitleScan;
  key: string;
  /** The year written in the title as a year tag; never the known year itself. */
  year: number | undefined;
  /** Index of the first word after the leading tags. */
  lead: number;
  found: FoundTags;
}

const MODE_TITLE = 0;
const MODE_STRONG = 1;
const MODE_WEAK = 2;

function setHdr(tags: FoundTags, hdr: HdrKind): void {
  if (tags.hdr === "DV") return;
  if (tags.hdr === undefined && tags.weak === undefined) tags.hdrFirst = true;
  tags.hdr = hdr;
}

/** Records word `w` into `tags` when it counts as a tag in `mode`; true when it does. */
function applyTag(scan: TitleScan, w: number, tags: FoundTags, mode: number): boolean {
  if ((scan.flags[w] & WORD_TAG) === 0) return false;
  const id = scan.id[w];
  switch (TAG_KIND[id]) {
    case KIND_QUALITY:
      if (TAG_QUALITY[id] > tags.quality) tags.quality = TAG_QUALITY[id] as Quality;
      return true;
    case KIND_HDR:
      setHdr(tags, TAG_HDR[id]!);
      return true;
    case KIND_AUDIO:
      tags.strong.push(TAG_LANGUAGE[id]!);
      return true;
    case KIND_CODE:
      if (mode === MODE_TITLE) return false;
      if (mode === MODE_STRONG) tags.strong.push(TAG_LANGUAGE[id]!);
      else if (tags.weak === undefined) tags.weak = TAG_LANGUAGE[id];
      return true;
    case KIND_NEUTRAL:
      return mode !== MODE_TITLE;
  }
  return false;
}

/** Adds the tags of a consumed part into the result. */
function addTags(into: FoundTags, from: FoundTags): void {
  if (from.quality > into.quality) into.quality = from.quality;
  if (from.hdr) setHdr(into, from.hdr);
  for (let i = 0; i < from.strong.length; i++) into.strong.push(from.strong[i]);
  if (into.weak === undefined && from.weak !== undefined) into.weak = from.weak;
}

const scratch = new FoundTags();

function bracketPass(scan: TitleScan, found: FoundTags): number | undefined {
  let year: number | undefined;
  for (let g = 0; g < scan.groups; g++) {
    const first = scan.groupFirst[g];
    const end = scan.groupEnd[g];
    const size = end - first;
    if (scan.groupClosed[g] === 0 || size === 0 || size > 4) continue;
    let leading = true;
    for (let i = 0; i < first; i++) {
      if (scan.used[i] === 0) {
        leading = false;
        break;
      }
    }
    scratch.clear();
    let groupYear: number | undefined;
    let all = true;
    for (let i = first; i < end; i++) {
      if (scan.year[i] !== 0) {
        if (groupYear === undefined) groupYear = scan.year[i];
      } else if (!applyTag(scan, i, scratch, leading ? MODE_WEAK : MODE_STRONG)) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    addTags(found, scratch);
    if (year === undefined) year = groupYear;
    for (let i = first; i < end; i++) scan.used[i] = 1;
  }
  return year;
}

const GAP_SEPARATOR = 0;
const GAP_SPACES = 1;
const GAP_OTHER = 2;

function gapKind(text: string, from: number, to: number): number {
  let spaces = true;
  for (let p = from; p < to; p++) {
    const c = text.charCodeAt(p);
    if (c === 124 || c === 58) return GAP_SEPARATOR; // | :
    if ((c === 45 || c === 0x2013) && (p + 1 >= text.length || text.charCodeAt(p + 1) === 32)) {
      return GAP_SEPARATOR;
    }
    if (c !== 32) spaces = false;
  }
  return spaces ? GAP_SPACES : GAP_OTHER;
}

function prefixPass(scan: TitleScan, found: FoundTags): void {
  const words = scan.words;
  let f = 0;
  while (f < words && scan.used[f] === 1) f++;
  for (let b = f; b <= f + 2 && b + 1 < words; b++) {
    const gap = gapKind(scan.text, scan.end[b], scan.start[b + 1]);
    if (gap !== GAP_SEPARATOR) {
      if (gap === GAP_OTHER || scan.used[b + 1] === 1) return;
      continue;
    }
    scratch.clear();
    for (let i = f; i <= b; i++) if (!applyTag(scan, i, scratch, MODE_WEAK)) return;
    addTags(found, scratch);
    for (let i = f; i <= b; i++) scan.used[i] = 1;
    return;
  }
}

/** Whether the text before a trailing year ends in "-", "–", "|" or ":" (then white space). */
function endsWithYearSeparator(text: string, from: number, to: number): boolean {
  let p = to - 1;
  while (p >= from && isWhiteSpace(text.charCodeAt(p))) p--;
  if (p < from) return false;
  const c = text.charCodeAt(p);
  return c === 45 || c === 0x2013 || c === 124 || c === 58;
}

function trailingPass(
  scan: TitleScan,
  found: FoundTags,
  reference: number | undefined,
): number | undefined {
  let year: number | undefined;
  let left = 0;
  for (let i = 0; i < scan.words; i++) if (scan.used[i] === 0) left++;
  for (let i = scan.words - 1; i >= 0 && left > 1; i--) {
    if (scan.used[i] === 1) continue;
    const value = scan.year[i];
    if (value !== 0) {
      const from = i > 0 ? scan.end[i - 1] : 0;
      if (value !== reference && !endsWithYearSeparator(scan.text, from, scan.start[i])) break;
      if (year === undefined) year = value;
    } else if (!applyTag(scan, i, found, MODE_STRONG)) {
      break;
    }
    scan.used[i] = 1;
    left--;
  }
  return year;
}

let keyWords = new Int32Array(32);

/**
 * The unconsumed words, folded and joined by single spaces; quality, HDR and audio words
 * among them are recorded and left out.
 */
function keyOf(scan: TitleScan, found: FoundTags): string {
  const text = scan.text;
  if (keyWords.length < scan.words) keyWords = new Int32Array(scan.start.length);
  let count = 0;
  let ascii = true;
  let capitals = false;
  for (let w = 0; w < scan.words; w++) {
    if (scan.used[w] === 1 || applyTag(scan, w, found, MODE_TITLE)) continue;
    const flags = scan.flags[w];
    if ((flags & WORD_ASCII) === 0) ascii = false;
    if ((flags & WORD_CAPITALS) !== 0) capitals = true;
    keyWords[count++] = w;
  }
  if (count === 0) return "";
  // A first word of combining marks alone folds to nothing and takes no space after it.
  const first = text.charCodeAt(scan.start[keyWords[0]]);
  if (!ascii && first >= 0x300 && first <= 0x36f) return keyWordByWord(scan, count);
  // Words one space apart and as written are taken as one slice of the title.
  let raw = "";
  let runStart = -1;
  let runEnd = -1;
  for (let k = 0; k < count; k++) {
    const w = keyWords[k];
    if ((scan.flags[w] & WORD_COMPOUND) !== 0) {
      if (runStart >= 0) raw = joined(raw, text.slice(runStart, runEnd));
      raw = joined(raw, WORD_TEXT[scan.id[w]]);
      runStart = -1;
    } else if (runStart >= 0 && scan.start[w] === runEnd + 1 && text.charCodeAt(runEnd) === 32) {
      runEnd = scan.end[w];
    } else {
      if (runStart >= 0) raw = joined(raw, text.slice(runStart, runEnd));
      runStart = scan.start[w];
      runEnd = scan.end[w];
    }
  }
  if (runStart >= 0) raw = joined(raw, text.slice(runStart, runEnd));
  if (ascii) return capitals ? raw.toLowerCase() : raw;
  // Folding words joined by single spaces is folding each word: case mapping and
  // decomposition never reach across a space. Text that is ASCII once lower-cased
  // goes through the decomposition unchanged.
  return stripAccents(raw.toLowerCase());
}

const joined = (raw: string, part: string) => (raw === "" ? part : raw + " " + part);

function keyWordByWord(scan: TitleScan, count: number): string {
  let key = "";
  for (let k = 0; k < count; k++) {
    const w = keyWords[k];
    const word =
      (scan.flags[w] & WORD_COMPOUND) !== 0
        ? WORD_TEXT[scan.id[w]]
        : scan.text.slice(scan.start[w], scan.end[w]);
    const folded = foldWord(word);
    key = key ? key + " " + folded : folded;
  }
  return key;
}

const reading: TitleReading = {
  scan: scanTitle(""),
  key: "",
  year: undefined,
  lead: 0,
  found: new FoundTags(),
};

/**
 * Reads a provider title into the shared reading, which stays valid until the next
 * call. Without `withKey` the key is left empty (and title-mode tags unrecorded).
 */
export function readTitle(
  title: unknown,
  knownYear: number | undefined,
  withKey = true,
): TitleReading {
  const text =
    typeof title === "string" ? title : title === null || title === undefined ? "" : String(title);
  const scan = scanTitle(text);
  const found = reading.found;
  found.clear();
  const bracketYear = bracketPass(scan, found);
  prefixPass(scan, found);
  let lead = 0;
  while (lead < scan.words && scan.used[lead] === 1) lead++;
  const trailingYear = trailingPass(scan, found, knownYear ?? bracketYear);
  reading.scan = scan;
  reading.key = withKey ? keyOf(scan, found) : "";
  reading.year = bracketYear ?? trailingYear;
  reading.lead = lead;
  return reading;
}
