// The change hash of a catalogue copy: tells an unchanged download from a changed one.
// It protects nothing.

/** cyrb53 (seed 0) over the UTF-16 code units: "<length>:<value in base 36>". */
export function catalogHash(text: string): string {
  const hash = catalogHasher();
  hash.addText(text);
  return hash.digest();
}

/** The same hash of an ASCII text given as its bytes, in one or more parts. */
export function catalogHashOfBytes(parts: readonly Uint8Array[]): string {
  const hash = catalogHasher();
  for (const part of parts) hash.addBytes(part);
  return hash.digest();
}

/** The hash of a text given in pieces: `addText` for code units, `addBytes` for ASCII bytes. */
export function catalogHasher() {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  let length = 0;
  return {
    // The lanes live in locals while a loop runs: it covers the whole catalogue.
    addText(text: string) {
      let a = h1;
      let b = h2;
      for (let i = 0; i < text.length; i++) {
        const unit = text.charCodeAt(i);
        a = Math.imul(a ^ unit, 2654435761);
        b = Math.imul(b ^ unit, 1597334677);
      }
      h1 = a;
      h2 = b;
      length += text.length;
    },
    addBytes(bytes: Uint8Array) {
      let a = h1;
      let b = h2;
      for (let i = 0; i < bytes.length; i++) {
        const unit = bytes[i];
        a = Math.imul(a ^ unit, 2654435761);
        b = Math.imul(b ^ unit, 1597334677);
      }
      h1 = a;
      h2 = b;
      length += bytes.length;
    },
    digest() {
      let a = Math.imul(h1 ^ (h1 >>> 16), 2246822507);
      let b = h2;
      a ^= Math.imul(b ^ (b >>> 13), 3266489909);
      b = Math.imul(b ^ (b >>> 16), 2246822507);
      b ^= Math.imul(a ^ (a >>> 13), 3266489909);
      const value = 4294967296 * (2097151 & b) + (a >>> 0);
      return `${length}:${value.toString(36)}`;
    },
  };
}

const MARKED = "redacted:";

/**
 * The hash of a saved copy as the data on screen. A copy from which redaction removed
 * texts is not what the provider sent, so its hash never equals a download's: the next
 * download is installed in full instead of being taken as unchanged.
 */
export function savedCopyHash(raw: string, redacted: boolean): string {
  return markedHash(catalogHash(raw), redacted);
}

/** `savedCopyHash` from the text's hash. */
export function markedHash(hash: string, redacted: boolean): string {
  return redacted ? MARKED + hash : hash;
}
