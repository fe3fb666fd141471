// The change hash of a catalogue copy: tells an unchanged download from a changed one.
// It protects nothing.

/** cyrb53 (seed 0) over the UTF-16 code units: "<length>:<value in base 36>". */
export function catalogHash(text: string): string {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ unit, 2654435761);
    h2 = Math.imul(h2 ^ unit, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507);
  h1 ^= Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507);
  h2 ^= Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  const value = 4294967296 * (2097151 & h2) + (h1 >>> 0);
  return `${text.length}:${value.toString(36)}`;
}

const MARKED = "redacted:";

/**
 * The hash of a saved copy as the data on screen. A copy from which redaction removed
 * texts is not what the provider sent, so its hash never equals a download's: the next
 * download is installed in full instead of being taken as unchanged.
 */
export function savedCopyHash(raw: string, redacted: boolean): string {
  return redacted ? MARKED + catalogHash(raw) : catalogHash(raw);
}
