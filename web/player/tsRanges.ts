// Where the moments of an on-demand MPEG-TS file lie in its bytes. mpegts.js cannot seek in
// MPEG-TS, so a resume position or a seek opens the file again at the byte of that moment,
// found from the presentation times at its start, at its end and near the estimated byte.
import { dropBody, mediaFetch, readWholeBody } from "./mediaFetch";

const PACKET = 188;
const SYNC = 0x47;
const PTS_WRAP = 2 ** 33;
const PTS_HZ = 90_000;
/** Bytes read at the start and around a byte: many packets, a few frames' worth. */
const PROBE_BYTES = 128 * 1024;
/** Bytes read at the end: enough to hold the last frames of each stream. */
const TAIL_BYTES = 512 * 1024;
/** How far a found moment may lie from the one asked for. */
const CLOSE_ENOUGH_S = 3;
/** Reads spent looking for a moment at most. */
const MAX_GUESSES = 6;

/** Bytes of a ranged read and the file's whole length; null when the source sends no range. */
export type RangeRead = (
  from: number,
  to: number,
) => Promise<{ bytes: Uint8Array; total: number } | null>;

export interface TsLayout {
  /** The file's length in bytes. */
  size: number;
  /** Offset of the first packet: every packet starts at first + n × 188. */
  first: number;
  /** The first presentation time, 90 kHz. */
  start: number;
  /** Seconds from the first presentation time to the last. */
  duration: number;
}

/** Where playback opens: a packet's byte and the moment, in seconds, it holds. */
export interface TsStart {
  byte: number;
  time: number;
}

/** The offset of the first of two packets in a row, or -1. */
function syncOffset(bytes: Uint8Array): number {
  for (let k = 0; k < PACKET && k + PACKET < bytes.length; k++)
    if (bytes[k] === SYNC && bytes[k + PACKET] === SYNC) return k;
  return -1;
}

/** The presentation times of the audio and video PES headers that begin in these packets. */
export function presentationTimes(bytes: Uint8Array): number[] {
  const times: number[] = [];
  const first = syncOffset(bytes);
  if (first < 0) return times;
  for (let i = first; i + PACKET <= bytes.length; i += PACKET) {
    if (bytes[i] !== SYNC || (bytes[i + 1] & 0x40) === 0) continue;
    const control = (bytes[i + 3] >> 4) & 3;
    if (control === 0 || control === 2) continue;
    const p = control === 3 ? i + 5 + bytes[i + 4] : i + 4;
    if (p + 14 > i + PACKET) continue;
    if (bytes[p] !== 0 || bytes[p + 1] !== 0 || bytes[p + 2] !== 1) continue;
    const stream = bytes[p + 3];
    if (stream < 0xc0 || stream > 0xef || (bytes[p + 7] & 0x80) === 0) continue;
    const b = bytes.subarray(p + 9, p + 14);
    times.push(
      ((b[0] >> 1) & 7) * 2 ** 30 +
        ((b[1] << 7) | (b[2] >> 1)) * 2 ** 15 +
        ((b[3] << 7) | (b[4] >> 1)),
    );
  }
  return times;
}

/** Seconds from `from` to `to` on the 33-bit clock, which may have wrapped in between. */
const secondsBetween = (from: number, to: number) =>
  ((((to - from) % PTS_WRAP) + PTS_WRAP) % PTS_WRAP) / PTS_HZ;

function earliest(times: number[]): number | undefined {
  let best: number | undefined;
  for (const t of times) if (best === undefined || t < best) best = t;
  return best;
}

function latest(times: number[]): number | undefined {
  let best: number | undefined;
  for (const t of times) if (best === undefined || t > best) best = t;
  return best;
}

/** The file's layout from its first and last bytes; null when it cannot be read in ranges. */
export async function readTsLayout(read: RangeRead): Promise<TsLayout | null> {
  const head = await read(0, PROBE_BYTES - 1);
  if (!head) return null;
  const first = syncOffset(head.bytes);
  const start = earliest(presentationTimes(head.bytes));
  if (first < 0 || start === undefined) return null;
  const tail = await read(Math.max(0, head.total - TAIL_BYTES), head.total - 1);
  const end = tail ? latest(presentationTimes(tail.bytes)) : undefined;
  if (end === undefined) return null;
  const duration = secondsBetween(start, end);
  return duration > 0 ? { size: head.total, first, start, duration } : null;
}

function packetAt(layout: TsLayout, byte: number): number {
  const last = layout.size - PACKET;
  const clamped = Math.min(Math.max(byte, layout.first), Math.max(layout.first, last));
  return layout.first + Math.floor((clamped - layout.first) / PACKET) * PACKET;
}

/**
 * The packet to open at for the moment `t` (seconds from the start), and the moment it
 * really holds. Each guess interpolates between the nearest moments known on either side,
 * so a file of uneven bit rate takes a few reads more. Null when no time can be read.
 */
export async function tsStartFor(
  layout: TsLayout,
  t: number,
  read: RangeRead,
): Promise<TsStart | null> {
  let low: TsStart = { byte: layout.first, time: 0 };
  let high: TsStart = { byte: layout.size, time: layout.duration };
  let best: TsStart | null = null;
  for (let tries = 0; tries < MAX_GUESSES; tries++) {
    const share = (t - low.time) / Math.max(1e-3, high.time - low.time);
    const byte = packetAt(layout, low.byte + share * (high.byte - low.byte));
    if (best && byte === best.byte) break;
    const probe = await read(byte, Math.min(layout.size, byte + PROBE_BYTES) - 1);
    const pts = probe ? earliest(presentationTimes(probe.bytes)) : undefined;
    if (pts === undefined) break;
    const found: TsStart = { byte, time: secondsBetween(layout.start, pts) };
    if (!best || Math.abs(found.time - t) < Math.abs(best.time - t)) best = found;
    if (Math.abs(found.time - t) <= CLOSE_ENOUGH_S) break;
    if (found.time < t) low = found;
    else high = found;
  }
  return best;
}

/** Ranged reads of one address through the media fetch; null where the source answers whole. */
export function rangeReader(address: string, signal: AbortSignal): RangeRead {
  return async (from, to) => {
    const response = await mediaFetch(address, {
      headers: { Range: `bytes=${from}-${to}` },
      signal,
    });
    const total = Number(/\/(\d+)\s*$/.exec(response.headers.get("content-range") ?? "")?.[1]);
    if (response.status !== 206 || !Number.isSafeInteger(total) || total <= 0) {
      dropBody(response);
      return null;
    }
    return { bytes: new Uint8Array(await readWholeBody(response, signal)), total };
  };
}
