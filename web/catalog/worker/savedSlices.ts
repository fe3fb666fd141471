// Cutting a saved copy into slices of items while its bytes still arrive: the items of the
// top object's "items" list go out a slice at a time, and what surrounds the list (the
// kind, the categories, the account details) is kept to be read at the end. Each piece is
// parsed as JSON on its own; together they read as the whole text would. Anything this cut
// cannot tell apart with certainty makes the copy unreadable.
import type { TextLayout } from "./textLayout";
import { UNREADABLE_COPY } from "./constants";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;
const OPEN_LIST = 0x5b;
const CLOSE_LIST = 0x5d;
const SPACE = 0x20;
const LINE_FEED = 0x0a;
const CARRIAGE_RETURN = 0x0d;
const TAB = 0x09;
const ITEMS = new TextEncoder().encode('"items"');

export const isSpace = (b: number) =>
  b === SPACE || b === LINE_FEED || b === CARRIAGE_RETURN || b === TAB;

const unreadable = () => new Error(UNREADABLE_COPY);

/**
 * The top object without its items: the text before the list, "[]", and the text after.
 * Without any list, the whole text instead, for the JSON parser to judge.
 */
export type CopyFrame = { before: Uint8Array; after: Uint8Array } | { whole: Uint8Array };

export interface ItemCutter {
  /** Takes the next bytes; slices complete in them go to `onSlice` at once. */
  push(chunk: Uint8Array): void;
  /** At the end of the bytes: the frame around the list. */
  end(): CopyFrame;
}

/**
 * The bytes of a text as its chunks come, held from the first one not yet let go: both
 * cutters copy their slices and frames out of it.
 */
class ChunkWindow {
  private held: Uint8Array[] = [];
  /** Where the first held byte stands in the whole text. */
  private base = 0;
  /** How many bytes have come. */
  length = 0;

  push(chunk: Uint8Array): void {
    this.held.push(chunk);
    this.length += chunk.length;
  }

  /** Lets go of the held chunks that end before `keep`. */
  release(keep: number): void {
    const { held } = this;
    while (held.length > 0 && this.base + held[0].length <= keep) {
      this.base += held[0].length;
      held.shift();
    }
  }

  /** Lets go of everything. */
  clear(): void {
    this.release(Infinity);
  }

  /** The byte at `at`, or −1 when it is not held. */
  byteAt(at: number): number {
    let from = this.base;
    for (const chunk of this.held) {
      if (at < from + chunk.length) return at < from ? -1 : chunk[at - from];
      from += chunk.length;
    }
    return -1;
  }

  /** Copies `[from, to)` into `out` from `into` on when given. */
  copy(from: number, to: number, out = new Uint8Array(to - from), into = 0): Uint8Array {
    let at = this.base;
    for (const chunk of this.held) {
      const start = Math.max(from, at);
      const stop = Math.min(to, at + chunk.length);
      if (start < stop) out.set(chunk.subarray(start - at, stop - at), into + start - from);
      at += chunk.length;
    }
    return out;
  }

  /** The same range between brackets, as the bytes of a JSON array: one array, one copy. */
  bracketed(from: number, to: number): Uint8Array {
    const bytes = new Uint8Array(to - from + 2);
    bytes[0] = OPEN_LIST;
    this.copy(from, to, bytes, 1);
    bytes[bytes.length - 1] = CLOSE_LIST;
    return bytes;
  }
}

/** What `textEnd` gives when the chunk ends inside the text: plainly, or just after a backslash. */
const TEXT_GOES_ON = -1;
const TEXT_GOES_ON_ESCAPED = -2;

/**
 * From `from` inside a text: the index of its closing quote in the chunk, or where the chunk
 * left it. Texts are short and plain: a byte loop beats a search per text.
 */
function textEnd(chunk: Uint8Array, from: number): number {
  const n = chunk.length;
  let j = from;
  while (j < n) {
    const c = chunk[j];
    if (c === QUOTE) return j;
    if (c === BACKSLASH) {
      if (j + 1 === n) return TEXT_GOES_ON_ESCAPED;
      j += 2;
    } else j++;
  }
  return TEXT_GOES_ON;
}

/** Where the list to cut stands: as the "items" of the top object, or as the whole text. */
export type ListPlace = "items" | "top";

/**
 * `onSlice` gets each run of up to `size` items as the bytes of a JSON array, with the number
 * of its items, in order, as soon as its last item is complete; `onList` the bytes before the
 * list once it opens. `place` says where the list stands.
 */
export function itemCutter(
  size: number,
  onSlice: (slice: Uint8Array, count: number) => void,
  onList?: (before: Uint8Array) => void,
  place: ListPlace = "items",
): ItemCutter {
  // The bytes not yet given out.
  const window = new ChunkWindow();
  const top = place === "top";
  // The depth inside the list, where its items start and end.
  const itemDepth = top ? 1 : 2;

  let depth = 0;
  let inString = false;
  // The chunk ended right after a backslash inside a text.
  let escaped = false;
  let stringStart = 0;
  let keyString = false;
  let key = false;
  let afterItemsKey = false;
  let itemsKeys = 0;
  let inItems = false;
  let listStart = -1;
  let listEnd = -1;
  let before: Uint8Array | undefined;
  let itemStart = -1;
  let needItem = false;
  let last = -1;
  let sliceStart = -1;
  let sliceEnd = -1;
  let inSlice = 0;

  const flush = () => {
    if (inSlice === 0) return;
    const bytes = window.bracketed(sliceStart, sliceEnd);
    const count = inSlice;
    inSlice = 0;
    onSlice(bytes, count);
  };

  const endItem = () => {
    if (itemStart < 0) throw unreadable();
    if (inSlice === 0) sliceStart = itemStart;
    sliceEnd = last + 1;
    itemStart = -1;
    if (++inSlice === size) {
      flush();
      window.release(sliceEnd);
    }
  };

  const endString = (end: number) => {
    inString = false;
    last = end;
    if (!keyString) return;
    keyString = false;
    key = false;
    const text = window.copy(stringStart, end + 1);
    // An escaped key could name "items" without spelling it.
    if (text.includes(BACKSLASH)) throw unreadable();
    if (text.length === ITEMS.length && ITEMS.every((b, i) => text[i] === b)) {
      itemsKeys++;
      afterItemsKey = true;
    }
  };

  /**
   * Inside an item, below the list's own level and outside a text, only brackets and texts
   * count: a tight loop over them, back at the item's end or at the end of the chunk. Nearly
   * all of a copy's bytes go through here.
   */
  const skipInItem = (chunk: Uint8Array, i: number, at: number): number => {
    const n = chunk.length;
    let d = depth;
    let j = i;
    while (j < n) {
      const c = chunk[j++];
      if (c === QUOTE) {
        const end = textEnd(chunk, j);
        if (end < 0) {
          inString = true;
          escaped = end === TEXT_GOES_ON_ESCAPED;
          depth = d;
          return n;
        }
        j = end + 1;
      } else if (c === OPEN_OBJECT || c === OPEN_LIST) d++;
      else if ((c === CLOSE_OBJECT || c === CLOSE_LIST) && --d === itemDepth) {
        depth = d;
        last = at + j - 1;
        return j;
      }
    }
    depth = d;
    return n;
  };

  function push(chunk: Uint8Array) {
    const at = window.length;
    window.push(chunk);
    let i = 0;
    while (i < chunk.length) {
      if (!inString && inItems && depth > itemDepth) {
        i = skipInItem(chunk, i, at);
        continue;
      }
      if (inString) {
        const end = textEnd(chunk, escaped ? i + 1 : i);
        if (end < 0) {
          escaped = end === TEXT_GOES_ON_ESCAPED;
          break;
        }
        escaped = false;
        i = end + 1;
        endString(at + end);
        continue;
      }
      const b = chunk[i];
      if (isSpace(b)) {
        i++;
        continue;
      }
      // A whole text that is a list holds nothing else, however it goes on.
      if (top && depth === 0 && (b !== OPEN_LIST || listStart >= 0)) throw unreadable();
      if (inItems && depth === itemDepth && itemStart < 0 && b !== CLOSE_LIST && b !== COMMA) {
        itemStart = at + i;
        needItem = false;
      }
      if (b === QUOTE) {
        inString = true;
        escaped = false;
        stringStart = at + i;
        if (depth === 1 && !top) {
          keyString = key;
          afterItemsKey = false;
        }
      } else if (b === OPEN_OBJECT || b === OPEN_LIST) {
        depth++;
        if (depth === 1 && b !== (top ? OPEN_LIST : OPEN_OBJECT)) throw unreadable();
        if (depth === 1 && !top) key = true;
        if (depth === itemDepth && (top || (afterItemsKey && b === OPEN_LIST))) {
          if (listStart >= 0) throw unreadable();
          inItems = true;
          listStart = at + i;
          before = window.copy(0, listStart);
          onList?.(before);
        }
        afterItemsKey = false;
        last = at + i;
      } else if (b === CLOSE_OBJECT || b === CLOSE_LIST) {
        if (inItems && depth === itemDepth) {
          if (itemStart >= 0) endItem();
          else if (needItem) throw unreadable();
          flush();
          inItems = false;
          listEnd = at + i;
          window.release(listEnd);
        }
        depth--;
        if (depth < 0) throw unreadable();
        last = at + i;
      } else if (b === COMMA) {
        if (depth === 1 && !top) key = true;
        if (inItems && depth === itemDepth) {
          endItem();
          needItem = true;
        }
      } else if (depth === 1 && !top && b !== COLON) {
        // A number, true, false or null as a value of the top object.
        afterItemsKey = false;
        last = at + i;
      } else last = at + i;
      i++;
    }
    // Outside the list nothing is given out: keep only what a slice or the frame still needs.
    if (listStart < 0) return;
    if (listEnd >= 0) return;
    window.release(inSlice > 0 ? sliceStart : itemStart >= 0 ? itemStart : window.length);
  }

  return {
    push,
    end() {
      // Nothing was let go before a list: the text is still whole.
      if (listStart < 0) return { whole: window.copy(0, window.length) };
      if (inString || depth !== 0 || (!top && itemsKeys !== 1) || listEnd < 0 || !before)
        throw unreadable();
      const after = window.copy(listEnd + 1, window.length);
      window.clear();
      return { before, after };
    },
  };
}

/**
 * Cuts a text this program wrote, whose layout it kept: each slice is copied out from where
 * the layout puts it, once the byte after it (a comma, or the list's end) has come too. Only
 * the brackets and commas around the slices are checked here; the text's hash vouches for
 * the rest.
 */
export function layoutCutter(layout: TextLayout, onSlice: (slice: Uint8Array) => void): ItemCutter {
  const { head, slices } = layout;
  const window = new ChunkWindow();
  let next = 0;
  let start = head;
  let before: Uint8Array | undefined;

  return {
    push(chunk) {
      window.push(chunk);
      const offset = window.length;
      if (!before) {
        if (offset < head) return;
        if (window.byteAt(head - 1) !== OPEN_LIST) throw unreadable();
        before = window.copy(0, head - 1);
      }
      while (next < slices.length && offset > start + slices[next]) {
        const end = start + slices[next];
        const after = next === slices.length - 1 ? CLOSE_LIST : COMMA;
        if (window.byteAt(end) !== after) throw unreadable();
        const bytes = window.bracketed(start, end);
        next++;
        // The list's end stays held for the frame.
        start = next === slices.length ? end : end + 1;
        window.release(start);
        onSlice(bytes);
      }
    },
    end() {
      // `start` is now where the list ends.
      if (!before || next < slices.length || window.byteAt(start) !== CLOSE_LIST)
        throw unreadable();
      const after = window.copy(start + 1, window.length);
      window.clear();
      return { before, after };
    },
  };
}
