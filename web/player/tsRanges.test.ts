import { describe, expect, it } from "vitest";
import { presentationTimes, readTsLayout, tsStartFor, type RangeRead } from "./tsRanges";

const HZ = 90_000;

/** One 188-byte packet; with a PTS it opens a PES of `stream` (0xe0 video, 0xc0 audio). */
function packet(pts?: number, stream = 0xe0, adaptation = 0): Uint8Array {
  const p = new Uint8Array(188).fill(0xff);
  p.set([0x47, pts === undefined ? 0x01 : 0x41, 0x00, adaptation ? 0x30 : 0x10]);
  let at = 4;
  if (adaptation) {
    p[4] = adaptation;
    at = 5 + adaptation;
  }
  if (pts === undefined) return p;
  const high = Math.floor(pts / 2 ** 30) & 7;
  const mid = Math.floor(pts / 2 ** 15) & 0x7fff;
  const low = pts & 0x7fff;
  p.set(
    [0, 0, 1, stream, 0, 0, 0x80, 0x80, 5, 0x21 | (high << 1), mid >> 7, ((mid & 0x7f) << 1) | 1],
    at,
  );
  p.set([low >> 7, ((low & 0x7f) << 1) | 1], at + 12);
  return p;
}

/** A file of `seconds` at one packet of PTS per second, `fill` plain packets after each. */
function file(seconds: number, fill: number, start = 10 * HZ, lead = 0): Uint8Array {
  const packets: Uint8Array[] = [];
  for (let s = 0; s <= seconds; s++) {
    packets.push(packet((start + s * HZ) % 2 ** 33, s % 2 ? 0xc0 : 0xe0));
    for (let k = 0; k < fill; k++) packets.push(packet());
  }
  const out = new Uint8Array(lead + packets.length * 188);
  packets.forEach((p, i) => out.set(p, lead + i * 188));
  return out;
}

function reader(bytes: Uint8Array, ranged = true): RangeRead & { reads: number[][] } {
  const reads: number[][] = [];
  const read = async (from: number, to: number) => {
    reads.push([from, to]);
    return ranged ? { bytes: bytes.slice(from, to + 1), total: bytes.length } : null;
  };
  return Object.assign(read, { reads });
}

describe("presentationTimes", () => {
  it.each([
    ["a plain payload", packet(12_345), [12_345]],
    ["an adaptation field before the header", packet(2 ** 32 + 7, 0xe0, 7), [2 ** 32 + 7]],
    ["an audio stream", packet(90, 0xc0), [90]],
    ["a stream that is neither", packet(90, 0xbd), []],
    ["no packet start", packet(), []],
  ])("reads %s", (_, bytes, times) => {
    const two = new Uint8Array(376);
    two.set(bytes);
    two.set(packet(), 188);
    expect(presentationTimes(two)).toEqual(times);
  });

  it("finds the packets past bytes that are not theirs", () => {
    const bytes = file(3, 0, 0, 50);
    expect(presentationTimes(bytes)).toEqual([0, HZ, 2 * HZ, 3 * HZ]);
  });
});

describe("an on-demand file read in ranges", () => {
  it("knows its length and duration from its two ends", async () => {
    const bytes = file(1800, 9);
    await expect(readTsLayout(reader(bytes))).resolves.toEqual({
      size: bytes.length,
      first: 0,
      start: 10 * HZ,
      duration: 1800,
    });
  });

  it("has no layout where the source answers whole", async () => {
    await expect(readTsLayout(reader(file(60, 9), false))).resolves.toBeNull();
  });

  it("counts across the wrap of the 33-bit clock", async () => {
    const layout = await readTsLayout(reader(file(600, 9, 2 ** 33 - 100 * HZ)));
    expect(layout?.duration).toBe(600);
  });

  it.each([
    ["an even file", 0],
    ["a file whose first half is four times as dense", 1],
  ])("opens %s at a packet near the moment asked for", async (_, uneven) => {
    let bytes = file(1800, 9);
    if (uneven) {
      const dense = file(900, 39);
      const rest = file(899, 9, 10 * HZ + 901 * HZ);
      bytes = new Uint8Array(dense.length + rest.length);
      bytes.set(dense);
      bytes.set(rest, dense.length);
    }
    const read = reader(bytes);
    const layout = (await readTsLayout(read))!;
    const start = (await tsStartFor(layout, 1200, read))!;
    expect(start.byte % 188).toBe(0);
    expect(Math.abs(start.time - 1200)).toBeLessThanOrEqual(3);
    expect(presentationTimes(bytes.subarray(start.byte))[0]).toBe(10 * HZ + start.time * HZ);
  });
});
