// Bodies as lists of buffers, built in pieces so that big answers never
// become one giant string.

const PIECE = 64 * 1024;

/** Groups text pieces into buffers of about 64 KiB. */
export function* buffered(pieces) {
  let parts = [];
  let size = 0;
  for (const piece of pieces) {
    parts.push(piece);
    size += piece.length;
    if (size >= PIECE) {
      yield Buffer.from(parts.join(""), "utf8");
      parts = [];
      size = 0;
    }
  }
  if (parts.length > 0) yield Buffer.from(parts.join(""), "utf8");
}

/** A JSON array of `count` generated items, optionally filtered. */
export function* jsonArrayPieces(count, itemAt, keep) {
  yield "[";
  let first = true;
  for (let i = 0; i < count; i++) {
    const item = itemAt(i);
    if (keep && !keep(item)) continue;
    yield first ? JSON.stringify(item) : `,${JSON.stringify(item)}`;
    first = false;
  }
  yield "]";
}

export function jsonBuffers(value) {
  return [Buffer.from(JSON.stringify(value), "utf8")];
}

export function byteLength(buffers) {
  let total = 0;
  for (const b of buffers) total += b.length;
  return total;
}
