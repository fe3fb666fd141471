// Large texts cross from a worker to the page as ASCII bytes in a moved buffer: reading a
// string out of a message costs the page's thread a copy per text, and parsing a two-byte
// string is several times slower than parsing the same JSON with its non-ASCII escaped.
// Saved copies are written in the same form, so that a restart can hand their bytes on as
// they are.

const NON_ASCII = /[\u0080-\uffff]/;
const HEX = "0123456789abcdef";
const BACKSLASH = 0x5c;
const U = 0x75;
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const latin1 = new TextDecoder("latin1");

/** Texts up to this many code units are written in one pass into a kept buffer. */
const ONE_PASS_UNITS = 4 * 1024 * 1024;
let scratch = new Uint8Array(0);

/** The JSON text with every non-ASCII code unit escaped (the same value), as bytes. */
export function toWire(json: string): Uint8Array<ArrayBuffer> {
  if (!NON_ASCII.test(json)) return encoder.encode(json);
  // A slice in one pass, into room for the worst case, then copied out at its size: a
  // second pass over the text to count its wide units costs more than the copy.
  if (json.length <= ONE_PASS_UNITS) {
    if (scratch.length < json.length * 6) scratch = new Uint8Array(json.length * 6);
    return scratch.slice(0, writeWire(json, scratch));
  }
  let wide = 0;
  for (let i = 0; i < json.length; i++) if (json.charCodeAt(i) > 0x7f) wide++;
  const out = new Uint8Array(json.length + 5 * wide);
  writeWire(json, out);
  return out;
}

/** Writes the escaped text into `out`, which has room for it; the bytes written. */
function writeWire(json: string, out: Uint8Array): number {
  let at = 0;
  for (let i = 0; i < json.length; i++) {
    const unit = json.charCodeAt(i);
    if (unit < 0x80) {
      out[at++] = unit;
      continue;
    }
    out[at++] = BACKSLASH;
    out[at++] = U;
    out[at++] = HEX.charCodeAt(unit >>> 12);
    out[at++] = HEX.charCodeAt((unit >>> 8) & 15);
    out[at++] = HEX.charCodeAt((unit >>> 4) & 15);
    out[at++] = HEX.charCodeAt(unit & 15);
  }
  return at;
}

/** Back to a JSON text (one byte a character, as the bytes are ASCII). */
export function fromWire(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}

/** UTF-8 bytes as text, the common ASCII case through the cheaper one-byte decoder. */
export function decodeBytes(bytes: Uint8Array): string {
  return isAscii(bytes) ? latin1.decode(bytes) : decoder.decode(bytes);
}

/** Whether every byte is ASCII, so the bytes are already in wire form. */
export function isAscii(bytes: Uint8Array): boolean {
  // Four bytes at a time where the buffer allows it.
  const head = bytes.byteOffset % 4 === 0 ? bytes.length >>> 2 : 0;
  if (head > 0) {
    const words = new Uint32Array(bytes.buffer, bytes.byteOffset, head);
    for (let i = 0; i < words.length; i++) if ((words[i] & 0x80808080) !== 0) return false;
  }
  for (let i = head << 2; i < bytes.length; i++) if (bytes[i] > 0x7f) return false;
  return true;
}
