// Splits provider titles into words and bracket groups in one hand-written
// scan over UTF-16 code units (it runs over every item of a catalogue).

/** Words longer than this are never tags. */
export const MAX_TAG_LENGTH = 10;

export interface TitleToken {
  /** As written; for a joined compound, the compound's upper-case form. */
  text: string;
  /** Upper-case form, or "" when the word can never be a tag. */
  upper: string;
  start: number;
  end: number;
  used: boolean;
}

/** Word indices [first, end) of one bracketed part. */
export interface BracketGroup {
  first: number;
  end: number;
  closed: boolean;
}

export interface TitleTokens {
  words: TitleToken[];
  brackets: BracketGroup[];
}

const ASCII_WORD = new Uint8Array(128);
for (let c = 48; c <= 57; c++) ASCII_WORD[c] = 1;
for (let c = 65; c <= 90; c++) ASCII_WORD[c] = 1;
for (let c = 97; c <= 122; c++) ASCII_WORD[c] = 1;
ASCII_WORD[43] = 1; // "+", as in "HDR10+"

export function isTitleWordChar(code: number): boolean {
  if (code < 128) return ASCII_WORD[code] === 1;
  if (code < 192) return false; // « » ¿ ¡ · and the like
  if (code === 215 || code === 247) return false; // × ÷
  if (code >= 0x2000 && code <= 0x206f) return false;
  if (code >= 0x3000 && code <= 0x303f) return false;
  return true;
}

const TAG_COMPOUNDS = new Map<string, string>([
  ["FULL HD", "FHD"],
  ["ULTRA HD", "UHD"],
  ["DOLBY VISION", "DV"],
  ["MULTI SUB", "MSUB"],
  ["MULTI SUBS", "MSUB"],
  ["WEB DL", "WEBDL"],
  ["WEB RIP", "WEBRIP"],
]);
const COMPOUND_FIRSTS = new Set(["FULL", "ULTRA", "DOLBY", "MULTI", "WEB"]);

function upperForm(word: string): string {
  if (word.length > MAX_TAG_LENGTH) return "";
  const c = word.charCodeAt(0);
  const tagLike = (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || c === 43;
  return tagLike ? word.toUpperCase() : "";
}

export function tokenizeTitle(text: string): TitleTokens {
  const words: TitleToken[] = [];
  const brackets: BracketGroup[] = [];
  let open: BracketGroup | null = null;
  const n = text.length;
  let i = 0;
  while (i < n) {
    const c = text.charCodeAt(i);
    if (isTitleWordChar(c)) {
      const start = i;
      i++;
      while (i < n && isTitleWordChar(text.charCodeAt(i))) i++;
      const word = text.slice(start, i);
      const upper = upperForm(word);
      const prev = words.length > 0 ? words[words.length - 1] : undefined;
      if (
        prev &&
        upper &&
        prev.upper &&
        prev.end === start - 1 &&
        COMPOUND_FIRSTS.has(prev.upper)
      ) {
        const gap = text.charCodeAt(start - 1);
        const joined =
          gap === 32 || gap === 45 ? TAG_COMPOUNDS.get(prev.upper + " " + upper) : undefined;
        if (joined) {
          prev.text = joined;
          prev.upper = joined;
          prev.end = i;
          continue;
        }
      }
      words.push({ text: word, upper, start, end: i, used: false });
      continue;
    }
    // ) ] } |  and  ( [ { |
    if (open && (c === 41 || c === 93 || c === 125 || c === 124)) {
      open.end = words.length;
      open.closed = true;
      open = null;
    } else if (c === 40 || c === 91 || c === 123 || c === 124) {
      if (open) open.first = open.end = words.length;
      open = { first: words.length, end: words.length, closed: false };
      brackets.push(open);
    }
    i++;
  }
  if (open) open.first = open.end = words.length;
  return { words, brackets };
}
