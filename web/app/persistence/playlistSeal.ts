// An imported list at rest: its addresses often carry an account's user name and password, so
// it is sealed (AES-GCM) with a key of its own that is kept in the program's protected form.
// A list can hold hundreds of thousands of channels: it is written, sealed and read back in
// segments of a few megabytes, one per short slice of the page's time, so neither the whole
// text nor the work on it is ever held at once.
import { isPlainObject } from "../../foundation/persistence/fields";
import { protectTexts, unprotectTexts } from "../../foundation/persistence/protectedTexts";
import type { SavedPlaylist } from "./sources";

/** What the store keeps beside the sealed text. */
export interface SealedValue {
  version: 1;
  /** The list's key (raw AES-256, base64) in the program's protected form. */
  key: string;
  /** The first segment's nonce, base64; each further segment counts on from it. */
  iv: string;
}

const LABEL = "zibtv-playlist/1";
/** Channels per line of the text: each line is read back in one go. */
const LINE_STREAMS = 1_000;
/** Work on one segment before the page gets its turn again. */
const SLICE_MS = 8;
const SEGMENT_BYTES = 1 << 21;
const IV_BYTES = 12;
const KEY_BYTES = 32;
const NEWLINE = 10;
const encoder = new TextEncoder();

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const ENCODE = Uint8Array.from(ALPHABET, (c) => c.charCodeAt(0));
const DECODE = new Int16Array(256).fill(-1);
for (let i = 0; i < 64; i++) DECODE[ENCODE[i]] = i;
const PAD = 61; // "="

/** Base64 of the bytes, as ASCII bytes (written into `into` when it is given and large enough). */
export function toBase64(
  bytes: Uint8Array,
  into?: Uint8Array<ArrayBuffer>,
): Uint8Array<ArrayBuffer> {
  const size = Math.ceil(bytes.length / 3) * 4;
  const out = into && into.length >= size ? into.subarray(0, size) : new Uint8Array(size);
  let o = 0;
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = ENCODE[n >> 18];
    out[o++] = ENCODE[(n >> 12) & 63];
    out[o++] = ENCODE[(n >> 6) & 63];
    out[o++] = ENCODE[n & 63];
  }
  if (i < bytes.length) {
    const two = i + 1 < bytes.length;
    const n = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out[o++] = ENCODE[n >> 18];
    out[o++] = ENCODE[(n >> 12) & 63];
    out[o++] = two ? ENCODE[(n >> 6) & 63] : PAD;
    out[o++] = PAD;
  }
  return out;
}

/** The bytes of a base64 text given as ASCII bytes; throws when it is not base64. */
export function fromBase64(text: Uint8Array): Uint8Array {
  const length = text.length;
  if (length % 4 !== 0) throw new Error("Not base64");
  const pad = length === 0 ? 0 : text[length - 1] !== PAD ? 0 : text[length - 2] !== PAD ? 1 : 2;
  const out = new Uint8Array((length / 4) * 3 - pad);
  let o = 0;
  for (let i = 0; i < length; i += 4) {
    const tail = i + 4 === length ? pad : 0;
    const a = DECODE[text[i]];
    const b = DECODE[text[i + 1]];
    const c = tail === 2 ? 0 : DECODE[text[i + 2]];
    const d = tail >= 1 ? 0 : DECODE[text[i + 3]];
    if ((a | b | c | d) < 0) throw new Error("Not base64");
    const n = (a << 18) | (b << 12) | (c << 6) | d;
    out[o++] = n >> 16;
    if (tail < 2) out[o++] = (n >> 8) & 255;
    if (tail < 1) out[o++] = n & 255;
  }
  return out;
}

const textBase64 = (bytes: Uint8Array) => new TextDecoder().decode(toBase64(bytes));
const base64Bytes = (text: string) => fromBase64(encoder.encode(text));

/** Segment `index`'s nonce: the first one's, its last four bytes counting on. */
function segmentIv(first: Uint8Array, index: number): Uint8Array {
  const iv = first.slice();
  const view = new DataView(iv.buffer);
  view.setUint32(IV_BYTES - 4, (view.getUint32(IV_BYTES - 4) + index) >>> 0);
  return iv;
}

/** Bound to each segment: its place, and whether it ends the list (nothing cut or moved). */
const segmentLabel = (index: number, last: boolean) =>
  encoder.encode(`${LABEL} ${index}${last ? " last" : ""}`);

function gcm(iv: Uint8Array, index: number, last: boolean): AesGcmParams {
  return {
    name: "AES-GCM",
    iv: segmentIv(iv, index) as BufferSource,
    additionalData: segmentLabel(index, last) as BufferSource,
  };
}

function aesKey(raw: Uint8Array, usage: KeyUsage): Promise<CryptoKey> {
  return crypto.subtle.importKey("raw", raw as BufferSource, "AES-GCM", false, [usage]);
}

/**
 * Seals the list: the value to store, and the sealed text to store with it, its segments
 * (base64) one a line. The text under the seal is JSON lines: {categories, origin}, then the
 * channels in lists of LINE_STREAMS.
 */
export async function sealPlaylist(
  list: SavedPlaylist,
): Promise<{ value: SealedValue; data: Blob }> {
  const raw = crypto.getRandomValues(new Uint8Array(KEY_BYTES));
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  // The key's protected form first: when the program cannot protect, nothing else is done.
  const [key] = await protectTexts([textBase64(raw)]);
  const aes = await aesKey(raw, "encrypt");
  raw.fill(0);
  const head: Record<string, unknown> = { categories: list.categories };
  if (list.origin !== null) head.origin = list.origin;
  const parts: Blob[] = [];
  // One buffer for every segment's text and one for its base64 (the cipher and the blob
  // copy what they are given), to keep the collector's work down.
  let plain = new Uint8Array(SEGMENT_BYTES);
  let text = new Uint8Array(0);
  let used = 0;
  const append = (line: string) => {
    // Three bytes at most for each UTF-16 unit, and the line feed.
    const room = line.length * 3 + 1;
    if (used + room > plain.length) {
      const larger = new Uint8Array(Math.max(plain.length * 2, used + room));
      larger.set(plain.subarray(0, used));
      plain = larger;
    }
    used += encoder.encodeInto(line, plain.subarray(used)).written;
    plain[used++] = NEWLINE;
  };
  append(JSON.stringify(head));
  let at = 0;
  for (let index = 0; ; index++) {
    const until = performance.now() + SLICE_MS;
    while (at < list.streams.length && used < SEGMENT_BYTES && performance.now() < until) {
      append(JSON.stringify(list.streams.slice(at, at + LINE_STREAMS)));
      at += LINE_STREAMS;
    }
    const last = at >= list.streams.length;
    const sealed = new Uint8Array(
      await crypto.subtle.encrypt(gcm(iv, index, last), aes, plain.subarray(0, used)),
    );
    used = 0;
    const size = Math.ceil(sealed.length / 3) * 4;
    if (text.length < size) text = new Uint8Array(size * 2);
    const encoded = toBase64(sealed, text);
    parts.push(new Blob(index === 0 ? [encoded] : ["\n", encoded]));
    if (last) break;
    await nextTask();
  }
  return {
    value: { version: 1, key, iv: textBase64(iv) },
    data: new Blob(parts, { type: "text/plain; charset=utf-8" }),
  };
}

/** Reads a segment's lines: the head when `head` is still unset, then lists of channels. */
function readLines(plain: Uint8Array, streams: unknown[], head: { value?: unknown }): void {
  const decoder = new TextDecoder("utf-8", { fatal: true });
  for (let at = 0; at < plain.length;) {
    let end = plain.indexOf(NEWLINE, at);
    if (end < 0) end = plain.length;
    const line: unknown = JSON.parse(decoder.decode(plain.subarray(at, end)));
    if (head.value === undefined) {
      if (!isPlainObject(line)) throw new Error("Not a saved list");
      head.value = line;
    } else {
      if (!Array.isArray(line)) throw new Error("Not a saved list");
      for (const stream of line) streams.push(stream);
    }
    at = end + 1;
  }
}

/**
 * The saved list (before its channels are checked), or null when it cannot be opened: not a
 * sealed list, altered, cut short, or sealed with a key this user no longer has.
 */
export async function openPlaylist(
  value: Record<string, unknown>,
  data: string | Uint8Array,
): Promise<Record<string, unknown> | null> {
  if (value.version !== 1 || typeof value.key !== "string" || typeof value.iv !== "string")
    return null;
  try {
    const [key] = await unprotectTexts([value.key]);
    if (key === null) return null;
    const raw = base64Bytes(key);
    const iv = base64Bytes(value.iv);
    if (raw.length !== KEY_BYTES || iv.length !== IV_BYTES) return null;
    const aes = await aesKey(raw, "decrypt");
    raw.fill(0);
    const text = typeof data === "string" ? encoder.encode(data) : data;
    const streams: unknown[] = [];
    const head: { value?: unknown } = {};
    for (let index = 0, at = 0; at < text.length || index === 0; index++) {
      let end = text.indexOf(NEWLINE, at);
      if (end < 0) end = text.length;
      const sealed = fromBase64(text.subarray(at, end));
      const plain = await crypto.subtle.decrypt(
        gcm(iv, index, end === text.length),
        aes,
        sealed as BufferSource,
      );
      readLines(new Uint8Array(plain), streams, head);
      at = end + 1;
      if (at < text.length) await nextTask();
    }
    return isPlainObject(head.value) ? { ...head.value, streams } : null;
  } catch {
    return null;
  }
}
