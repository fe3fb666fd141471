// Large texts cross from a worker to the page as ASCII bytes in a moved buffer: reading a
// string out of a message costs the page's thread a copy per text, and parsing a two-byte
// string is several times slower than parsing the same JSON with its non-ASCII escaped.

const NON_ASCII = /[\u0080-\uffff]/g;
const escaped = (c: string) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The JSON text with every non-ASCII code unit escaped (the same value), as bytes. */
export function toWire(json: string): Uint8Array<ArrayBuffer> {
  NON_ASCII.lastIndex = 0;
  const ascii = NON_ASCII.test(json) ? json.replace(NON_ASCII, escaped) : json;
  return encoder.encode(ascii);
}

/** Back to a JSON text (one byte a character, as the bytes are ASCII). */
export function fromWire(bytes: Uint8Array): string {
  return decoder.decode(bytes);
}
