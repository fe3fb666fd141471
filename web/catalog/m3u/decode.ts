// The text of a list file or download. Lists are saved by all kinds of editors: a byte-order
// mark names UTF-8 or UTF-16; without one the bytes are UTF-8 when they are valid UTF-8, and
// otherwise Windows-1252, the legacy encoding such editors write.

const UTF8_BOM = [0xef, 0xbb, 0xbf];

function startsWith(bytes: Uint8Array, mark: readonly number[]): boolean {
  if (bytes.length < mark.length) return false;
  for (let i = 0; i < mark.length; i++) if (bytes[i] !== mark[i]) return false;
  return true;
}

// What Windows-1252 puts at 0x80-0x9f (0 where it puts nothing: the byte then reads as the
// control character of the same number, as the web's decoders do); every other byte is
// the character of the same number.
const CP1252_HIGH = [
  0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152,
  0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161,
  0x203a, 0x0153, 0, 0x017e, 0x0178,
];

/**
 * Windows-1252 by our own table: not every engine's decoder of that name maps 0x80-0x9f (some
 * read it as Latin-1). The code units go through the UTF-16 decoder to make one string (the
 * typed array holds them in the machine's order, little-endian on every target). Each byte
 * is one character, so any slice of the bytes decodes on its own.
 */
const windows1252: SliceDecoder = {
  decode(bytes: Uint8Array): string {
    const units = new Uint16Array(bytes.length);
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      units[i] = b >= 0x80 && b < 0xa0 ? CP1252_HIGH[b - 0x80] || b : b;
    }
    return new TextDecoder("utf-16le").decode(units);
  },
};

interface SliceDecoder {
  decode(bytes?: Uint8Array, options?: { stream?: boolean }): string;
}

/**
 * The decoder the bytes' start names (the decoders drop the mark they are named for); for
 * bytes without a mark a strict UTF-8 one, with Windows-1252 as `fallback` if it fails.
 */
function decoderFor(bytes: Uint8Array): { decoder: SliceDecoder; fallback?: SliceDecoder } {
  if (startsWith(bytes, [0xff, 0xfe])) return { decoder: new TextDecoder("utf-16le") };
  if (startsWith(bytes, [0xfe, 0xff])) return { decoder: new TextDecoder("utf-16be") };
  // A list that declares UTF-8 keeps it, a stray bad byte becoming a replacement character.
  if (startsWith(bytes, UTF8_BOM)) return { decoder: new TextDecoder("utf-8") };
  return { decoder: new TextDecoder("utf-8", { fatal: true }), fallback: windows1252 };
}

/** One decoding pass in the usual case; a second only for bytes that are not UTF-8. */
export function decodePlaylist(bytes: Uint8Array): string {
  const { decoder, fallback } = decoderFor(bytes);
  try {
    return decoder.decode(bytes);
  } catch (error) {
    if (!fallback) throw error;
    return fallback.decode(bytes);
  }
}

/** Bytes decoded at a time by `decodePlaylistInSlices`: some tens of milliseconds' work. */
const DECODE_SLICE_BYTES = 2 * 1024 * 1024;

async function decodeSlices(
  decoder: SliceDecoder,
  bytes: Uint8Array,
  pause: () => Promise<boolean>,
  size: number,
): Promise<string[] | null> {
  const parts: string[] = [];
  for (let at = 0; at < bytes.length; at += size) {
    const end = Math.min(at + size, bytes.length);
    // A character split between slices is kept by the decoder for the next one.
    parts.push(decoder.decode(bytes.subarray(at, end), { stream: end < bytes.length }));
    if (end < bytes.length && !(await pause())) return null;
  }
  return parts;
}

/**
 * `decodePlaylist` a slice at a time with `pause` between slices, which gives the page its
 * turn and says whether to go on; null when it said not to. The text comes in pieces: joined
 * into one, a list of a hundred megabytes would be copied whole in one go.
 */
export async function decodePlaylistInSlices(
  bytes: Uint8Array,
  pause: () => Promise<boolean>,
  size = DECODE_SLICE_BYTES,
): Promise<string[] | null> {
  const { decoder, fallback } = decoderFor(bytes);
  try {
    return await decodeSlices(decoder, bytes, pause, size);
  } catch (error) {
    if (!fallback) throw error;
    return decodeSlices(fallback, bytes, pause, size);
  }
}
