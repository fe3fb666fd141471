// "The first item of a list with this id" for maps keyed by item id. The usual ids are
// small whole numbers: a bit each answers without a lookup in the (large) map.

const BIT_LIMIT = 1 << 25; // 4 MB of bits at most; larger ids are asked of the map

/** A test that is true for an id not yet in `map`, and marks it; the caller then adds it. */
export function firstIdTest(map: ReadonlyMap<unknown, unknown>): (id: unknown) => boolean {
  let bits = new Uint8Array(1 << 12);
  return (id) => {
    if (typeof id !== "number" || !(id >= 0 && id < BIT_LIMIT) || id % 1 !== 0) return !map.has(id);
    const at = id >>> 3;
    if (at >= bits.length) {
      let size = bits.length * 2;
      while (size <= at) size *= 2;
      const grown = new Uint8Array(size);
      grown.set(bits);
      bits = grown;
    }
    const bit = 1 << (id & 7);
    if ((bits[at] & bit) !== 0) return false;
    bits[at] |= bit;
    return true;
  };
}
