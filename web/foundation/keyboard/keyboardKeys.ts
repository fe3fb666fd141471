// The row of the on-screen keyboard and how far it slides under the fixed focus point.

export const KEYBOARD_KEYS: readonly string[] = Array.from("abcdefghijklmnopqrstuvwxyz0123456789");
export const SPACE_KEY_INDEX = 36;
export const BACKSPACE_KEY_INDEX = 37;
export const SYSTEM_KEY_INDEX = 38;
const KEY_SCALE_RADIUS = 3;
/** The focused key's centre is brought to this share of the visible width. */
const KEY_ANCHOR = 0.4;

interface RowShift {
  shift: number;
  before: boolean;
  after: boolean;
}

/** How far the row moves left so the anchor key sits at the focus point, within the row's ends. */
export function rowShift(
  anchorLeft: number,
  anchorWidth: number,
  rowWidth: number,
  viewWidth: number,
): RowShift {
  const max = Math.max(0, rowWidth - viewWidth);
  const wanted = anchorLeft + anchorWidth / 2 - KEY_ANCHOR * viewWidth;
  const shift = Math.round(Math.min(max, Math.max(0, wanted)));
  return { shift, before: shift > 0, after: shift < max };
}

/** The keys marked around index i with their distance (the system key takes part as 38). */
export function scaledKeys(i: number): { index: number; distance: number }[] {
  const marked = [];
  for (
    let k = Math.max(0, i - KEY_SCALE_RADIUS);
    k <= Math.min(SYSTEM_KEY_INDEX, i + KEY_SCALE_RADIUS);
    k++
  ) {
    marked.push({ index: k, distance: Math.abs(k - i) });
  }
  return marked;
}
