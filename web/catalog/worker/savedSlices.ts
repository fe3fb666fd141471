// Cutting a saved copy into slices of items while its bytes still arrive: the items of the
// top object's "items" list go out a slice at a time, and what surrounds the list (the
// kind, the categories, the account details) is kept to be read at the end. Each piece is
// parsed as JSON on its own; together they read as the whole text would. Anything this cut
// cannot tell apart with certainty makes the copy unreadable.
import type { TextLayout } from "./catalogText";
import { UNREADABLE_COPY } from "./constants";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;
const OPEN_LIST = 0x5b;
const CLOSE_LIST = 0x5d;
const ITEMS = [0x22, 0x69, 0x74, 0x65, 0x6d, 0x73, 0x22]; // "items"

export const isSpace = (b: number) => b === 0x20 || b === 0x0a || b === 0x0d || b === 0x09;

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
 * Copies `[from, to)` of the bytes held in `chunks` (which start at offset `base`), into `out`
 * from `into` on when given.
 */
function copyRange(
  chunks: readonly Uint8Array[],
  base: number,
  from: number,
  to: number,
  out = new Uint8Array(to - from),
  into = 0,
) {
  let at = base;
  for (const chunk of chunks) {
    const start = Math.max(from, at);
    const stop = Math.min(to, at + chunk.length);
    if (start < stop) out.set(chunk.subarray(start - at, stop - at), into + start - from);
    at += chunk.length;
  }
  return out;
}

/** The same range between brackets, as the bytes of a JSON array: one array, one copy. */
function bracketed(chunks: readonly Uint8Array[], base: number, from: number, to: number) {
  const bytes = new Uint8Array(to - from + 2);
  bytes[0] = OPEN_LIST;
  copyRange(chunks, base, from, to, bytes, 1);
  bytes[bytes.length - 1] = CLOSE_LIST;
  return bytes;
}

/**
 * `onSlice` gets each run of up to `size` items as the bytes of a JSON array, with the number
 * of its items, in order, as soon as its last item is complete; `onList` the bytes before the
 * list once it opens.
 */
export function itemCutter(
  size: number,
  onSlice: (slice: Uint8Array, count: number) => void,
  onList?: (before: Uint8Array) => void,
): ItemCutter {
  // The bytes not yet given out, and where the first of them stands in the whole text.
  let held: Uint8Array[] = [];
  let base = 0;
  let offset = 0;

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

  const heldLength = () => held.reduce((n, c) => n + c.length, 0);

  /** Lets go of the held bytes before `keep`. */
  const release = (keep: number) => {
    while (held.length > 0 && base + held[0].length <= keep) {
      base += held[0].length;
      held.shift();
    }
  };

  const flush = () => {
    if (inSlice === 0) return;
    const bytes = bracketed(held, base, sliceStart, sliceEnd);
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
      release(sliceEnd);
    }
  };

  const endString = (end: number) => {
    inString = false;
    last = end;
    if (!keyString) return;
    keyString = false;
    key = false;
    const text = copyRange(held, base, stringStart, end + 1);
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
        for (;;) {
          if (j >= n) {
            inString = true;
            escaped = false;
            depth = d;
            return n;
          }
          const t = chunk[j];
          if (t === QUOTE) break;
          if (t === BACKSLASH) {
            if (j + 1 === n) {
              inString = true;
              escaped = true;
              depth = d;
              return n;
            }
            j += 2;
          } else j++;
        }
        j++;
      } else if (c === OPEN_OBJECT || c === OPEN_LIST) d++;
      else if ((c === CLOSE_OBJECT || c === CLOSE_LIST) && --d === 2) {
        depth = d;
        last = at + j - 1;
        return j;
      }
    }
    depth = d;
    return n;
  };

  function push(chunk: Uint8Array) {
    held.push(chunk);
    const at = offset;
    offset += chunk.length;
    let i = 0;
    while (i < chunk.length) {
      if (!inString && inItems && depth > 2) {
        i = skipInItem(chunk, i, at);
        continue;
      }
      if (inString) {
        // Texts are short and plain: a byte loop beats a search per text.
        const n = chunk.length;
        let j = i;
        if (escaped) {
          escaped = false;
          j++;
        }
        while (j < n) {
          const c = chunk[j];
          if (c === QUOTE) break;
          if (c === BACKSLASH) {
            if (j + 1 === n) escaped = true;
            j += 2;
          } else j++;
        }
        if (j >= n) break;
        i = j + 1;
        endString(at + j);
        continue;
      }
      const b = chunk[i];
      if (isSpace(b)) {
        i++;
        continue;
      }
      if (inItems && depth === 2 && itemStart < 0 && b !== CLOSE_LIST && b !== COMMA) {
        itemStart = at + i;
        needItem = false;
      }
      if (b === QUOTE) {
        inString = true;
        escaped = false;
        stringStart = at + i;
        if (depth === 1) {
          keyString = key;
          afterItemsKey = false;
        }
      } else if (b === OPEN_OBJECT || b === OPEN_LIST) {
        depth++;
        if (depth === 1 && b !== OPEN_OBJECT) throw unreadable();
        if (depth === 1) key = true;
        if (depth === 2 && afterItemsKey && b === OPEN_LIST) {
          if (listStart >= 0) throw unreadable();
          inItems = true;
          listStart = at + i;
          before = copyRange(held, base, 0, listStart);
          onList?.(before);
        }
        afterItemsKey = false;
        last = at + i;
      } else if (b === CLOSE_OBJECT || b === CLOSE_LIST) {
        if (inItems && depth === 2) {
          if (itemStart >= 0) endItem();
          else if (needItem) throw unreadable();
          flush();
          inItems = false;
          listEnd = at + i;
          release(listEnd);
        }
        depth--;
        if (depth < 0) throw unreadable();
        last = at + i;
      } else if (b === COMMA) {
        if (depth === 1) key = true;
        if (inItems && depth === 2) {
          endItem();
          needItem = true;
        }
      } else if (depth === 1 && b !== 0x3a) {
        // A number, true, false or null as a value of the top object.
        afterItemsKey = false;
        last = at + i;
      } else last = at + i;
      i++;
    }
    // Outside the list nothing is given out: keep only what a slice or the frame still needs.
    if (listStart < 0) return;
    if (listEnd >= 0) return;
    release(inSlice > 0 ? sliceStart : itemStart >= 0 ? itemStart : offset);
  }

  return {
    push,
    end() {
      // Nothing was let go before a list: the text is still whole.
      if (listStart < 0) return { whole: copyRange(held, base, 0, base + heldLength()) };
      if (inString || depth !== 0 || itemsKeys !== 1 || listEnd < 0 || !before) throw unreadable();
      const after = copyRange(held, base, listEnd + 1, base + heldLength());
      held = [];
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
  let held: Uint8Array[] = [];
  let base = 0;
  let offset = 0;
  let next = 0;
  let start = head;
  let before: Uint8Array | undefined;

  const byteAt = (at: number) => {
    let from = base;
    for (const chunk of held) {
      if (at < from + chunk.length) return chunk[at - from];
      from += chunk.length;
    }
    return -1;
  };
  const release = (keep: number) => {
    while (held.length > 0 && base + held[0].length <= keep) {
      base += held[0].length;
      held.shift();
    }
  };

  return {
    push(chunk) {
      held.push(chunk);
      offset += chunk.length;
      if (!before) {
        if (offset < head) return;
        if (byteAt(head - 1) !== OPEN_LIST) throw unreadable();
        before = copyRange(held, base, 0, head - 1);
      }
      while (next < slices.length && offset > start + slices[next]) {
        const end = start + slices[next];
        if (byteAt(end) !== (next === slices.length - 1 ? CLOSE_LIST : COMMA)) throw unreadable();
        const bytes = bracketed(held, base, start, end);
        next++;
        // The list's end stays held for the frame.
        start = next === slices.length ? end : end + 1;
        release(start);
        onSlice(bytes);
      }
    },
    end() {
      // `start` is now where the list ends.
      if (!before || next < slices.length || byteAt(start) !== CLOSE_LIST) throw unreadable();
      const after = copyRange(held, base, start + 1, offset);
      held = [];
      return { before, after };
    },
  };
}
