// Provider titles as lists of words and bracket groups: the object form of the
// shared scan, for callers that keep the words (display titles, category names).

import { scanTitle, WORD_COMPOUND, type TitleScan } from "./titleScan";
import { isTagStart, MAX_TAG_LENGTH, WORD_TEXT } from "./titleWordIds";

export { isTitleWordChar } from "./titleScan";
export { MAX_TAG_LENGTH } from "./titleWordIds";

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
interface BracketGroup {
  first: number;
  end: number;
  closed: boolean;
}

interface TitleTokens {
  words: TitleToken[];
  brackets: BracketGroup[];
}

function upperForm(word: string): string {
  if (word.length > MAX_TAG_LENGTH) return "";
  return isTagStart(word.charCodeAt(0)) ? word.toUpperCase() : "";
}

/** The words of a scan as tokens, with the scan's `used` marks. */
export function scanTokens(scan: TitleScan): TitleToken[] {
  const words: TitleToken[] = [];
  for (let w = 0; w < scan.words; w++) {
    let text: string;
    let upper: string;
    if (scan.flags[w] & WORD_COMPOUND) {
      text = upper = WORD_TEXT[scan.id[w]];
    } else {
      text = scan.text.slice(scan.start[w], scan.end[w]);
      upper = upperForm(text);
    }
    words.push({ text, upper, start: scan.start[w], end: scan.end[w], used: scan.used[w] === 1 });
  }
  return words;
}

export function tokenizeTitle(text: string): TitleTokens {
  const scan = scanTitle(text);
  const brackets: BracketGroup[] = [];
  for (let g = 0; g < scan.groups; g++) {
    brackets.push({
      first: scan.groupFirst[g],
      end: scan.groupEnd[g],
      closed: scan.groupClosed[g] === 1,
    });
  }
  return { words: scanTokens(scan), brackets };
}
