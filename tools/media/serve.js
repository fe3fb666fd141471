// Serves the fixtures behind the loopback provider's stream addresses: a live HLS window
// that follows the clock, MPEG-TS paced at its bit rate, on-demand files whole (the
// provider answers Range), and faults per stream.
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import {
  CLIP_SECONDS,
  FEED_COPIES,
  HEAVY_FILE,
  HEAVY_SECONDS,
  LONG_FILM_FILE,
  SEGMENT_SECONDS,
} from "./fixtures.js";

const TYPES = {
  m3u8: "application/vnd.apple.mpegurl",
  ts: "video/mp2t",
  mp4: "video/mp4",
  vtt: "text/vtt; charset=utf-8",
};
/** Segments in the live window. */
const LIVE_WINDOW = 6;
const SEGMENTS = CLIP_SECONDS / SEGMENT_SECONDS;
const SEGMENT_PATH =
  /^\/media\/(live|movie|series|timeshift)-([0-9]+)\/([a-z]+\/)?([A-Za-z0-9.-]+)$/;
const FEED_PIECE = 16 * 1024;

/** A long wait that does not keep the process alive. */
const hold = (ms) => sleep(ms, undefined, { ref: false });

/**
 * What the provider's `media` option and segment routes call. Fixtures per stream:
 * `assign(kind, id, name)` with name "clip" (the default), "master", "ac3", "hevc",
 * "html" (a web page for a stream), "other-scheme" (a master whose variants are rtmp:),
 * "long" (a film's file address: the four-minute MP4 `longFilmFixture` adds) or, for a
 * live TS channel, "heavy" (the 5 Mbit/s feed `heavyFixture` adds to the folder).
 * Faults per stream, `setFault(kind, id, fault)`: {segment: N (else every segment),
 * status, stall, reset, delay (ms before the first byte), end (seconds of a TS feed
 * before its body ends cleanly)}.
 */
export function createMedia({ dir, cors = false, now = () => Date.now() / 1000 } = {}) {
  const files = new Map();
  const assigned = new Map();
  const faults = new Map();
  const read = (name) => {
    let data = files.get(name);
    if (!data) {
      data = readFileSync(join(dir, name));
      files.set(name, data);
    }
    return data;
  };
  // Three minutes with running timestamps: long enough for a resume position to be kept.
  let film = null;
  const longFilm = () => (film ??= Buffer.concat([0, 1, 2].map((k) => read(`feed-${k}.ts`))));
  const feedRate = statSync(join(dir, "clip.ts")).size / CLIP_SECONDS;
  const clipRate = feedRate;
  const heavyRate = () => statSync(join(dir, HEAVY_FILE)).size / HEAVY_SECONDS;
  const headers = cors
    ? { "access-control-allow-origin": "*", "access-control-expose-headers": "*" }
    : undefined;
  const answer = (type, body, status = 200) => ({ status, type, body, headers });

  // Loops of the clip are counted from the first live list, not from 1970: hls.js walks every
  // discontinuity number below the list's first on each reload, which at tens of millions
  // keeps a page busy for most of a core.
  let firstLoop;
  function livePlaylist(base) {
    const sequence = Math.floor(now() / SEGMENT_SECONDS);
    const first = sequence - LIVE_WINDOW + 1;
    const loop = Math.floor(first / SEGMENTS);
    firstLoop ??= loop;
    const lines = [
      "#EXTM3U",
      "#EXT-X-VERSION:3",
      `#EXT-X-TARGETDURATION:${SEGMENT_SECONDS}`,
      `#EXT-X-MEDIA-SEQUENCE:${first}`,
      `#EXT-X-DISCONTINUITY-SEQUENCE:${Math.max(0, loop - firstLoop)}`,
    ];
    for (let n = first; n <= sequence; n++) {
      if (n % SEGMENTS === 0 && n !== first) lines.push("#EXT-X-DISCONTINUITY");
      lines.push(`#EXTINF:${SEGMENT_SECONDS}.000,`, `${base}/vod/${n % SEGMENTS}.ts`);
    }
    return Buffer.from(`${lines.join("\n")}\n`, "utf8");
  }

  /** A playlist of the cache with its relative addresses made absolute under `base`. */
  function playlist(name, base) {
    const folder = name.includes("/") ? `${name.slice(0, name.lastIndexOf("/") + 1)}` : "";
    const text = read(name)
      .toString("utf8")
      .replace(/^(?!#)(\S+)$/gm, (uri) => `${base}/${folder}${uri}`)
      .replace(/URI="([^"]+)"/g, (_, uri) => `URI="${base}/${folder}${uri}"`);
    return Buffer.from(text, "utf8");
  }

  async function* paced(fault, heavy = false) {
    if (fault.delay) await hold(fault.delay);
    const started = Date.now();
    let sent = 0;
    const feedRate = heavy ? heavyRate() : clipRate;
    const limit = fault.end ? fault.end * feedRate : Infinity;
    for (let copy = 0; copy < (heavy ? 1 : FEED_COPIES); copy++) {
      const data = read(heavy ? HEAVY_FILE : `feed-${copy}.ts`);
      for (let at = 0; at < data.length; at += FEED_PIECE) {
        if (sent >= limit) return;
        if (fault.reset && sent > 4 * feedRate) throw new Error("reset by the media stand-in");
        if (fault.stall && sent > 4 * feedRate) {
          await hold(3_600_000);
          return;
        }
        // Two seconds ahead of the clock, as a live server's own buffer would be.
        const due = (sent - 2 * feedRate) / feedRate;
        const wait = due * 1000 - (Date.now() - started);
        if (wait > 0) await sleep(wait);
        const piece = data.subarray(at, Math.min(data.length, at + FEED_PIECE));
        sent += piece.length;
        yield piece;
      }
    }
  }

  async function* faulty(data, fault) {
    if (fault.delay) await hold(fault.delay);
    const half = Math.floor(data.length / 2);
    if (fault.stall) {
      yield data.subarray(0, half);
      await hold(3_600_000);
      return;
    }
    if (fault.reset) {
      yield data.subarray(0, half);
      throw new Error("reset by the media stand-in");
    }
    yield data;
  }

  function segmentFault(key, index) {
    const fault = faults.get(key);
    if (!fault || (fault.segment !== undefined && fault.segment !== index)) return null;
    return fault;
  }

  /** The provider's `media` option: the stream address of one item. */
  function media(request) {
    const { kind, id } = request;
    const key = `${kind}:${id}`;
    const ext = request.extension.toLowerCase();
    const base = `/media/${kind}-${id}`;
    const fixture = assigned.get(key) ?? "clip";
    const fault = faults.get(key) ?? {};
    if (fixture === "html")
      return answer("text/html; charset=utf-8", [
        Buffer.from("<!doctype html><title>Portal</title><p>Log in", "utf8"),
      ]);
    if (ext === "m3u8") {
      if (fixture === "other-scheme") {
        const text = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000\nrtmp://127.0.0.1/live/stream\n";
        return answer(TYPES.m3u8, [Buffer.from(text, "utf8")]);
      }
      if (fixture === "master") return answer(TYPES.m3u8, [playlist("master.m3u8", base)]);
      if (kind === "live") return answer(TYPES.m3u8, [livePlaylist(base)]);
      return answer(TYPES.m3u8, [playlist("vod/index.m3u8", base)]);
    }
    if (ext === "ts") {
      if (kind === "live" && fixture === "clip") return answer(TYPES.ts, paced(fault));
      if (kind === "live" && fixture === "heavy") return answer(TYPES.ts, paced(fault, true));
      const data =
        fixture === "ac3" ? read("ac3.ts") : kind === "timeshift" ? read("clip.ts") : longFilm();
      const end = fault.end ? Math.min(data.length, Math.floor(fault.end * feedRate)) : data.length;
      const body = data.subarray(0, end - (end % 188));
      return answer(
        TYPES.ts,
        fault.stall || fault.reset || fault.delay ? faulty(body, fault) : [body],
      );
    }
    const name =
      fixture === "ac3"
        ? "ac3.mp4"
        : fixture === "hevc"
          ? "hevc.mp4"
          : fixture === "long"
            ? LONG_FILM_FILE
            : "film.mp4";
    return answer(TYPES.mp4, [read(name)]);
  }

  /** The segment routes, "/media/<kind>-<id>/<folder>/<file>"; undefined for other paths. */
  function segment(path) {
    const m = SEGMENT_PATH.exec(path);
    if (!m || m[4].includes("..")) return undefined;
    const [, kind, id, folder = "", file] = m;
    const name = `${folder}${file}`;
    const ext = file.slice(file.lastIndexOf(".") + 1);
    if (!["vod/", "low/", "audio/", ""].includes(folder)) return undefined;
    let data;
    try {
      data = ext === "m3u8" ? playlist(name, `/media/${kind}-${id}`) : read(name);
    } catch {
      return answer("text/plain", [Buffer.from("no such file\n")], 404);
    }
    const index = ext === "ts" ? Number(file.slice(0, -3)) : -1;
    const fault = index >= 0 ? segmentFault(`${kind}:${id}`, index) : null;
    if (fault?.status)
      return answer("text/plain", [Buffer.from(`status ${fault.status}\n`)], fault.status);
    const type = TYPES[ext] ?? "application/octet-stream";
    return answer(type, fault ? faulty(data, fault) : [data]);
  }

  return {
    media,
    segment,
    assign(kind, id, name) {
      if (name) assigned.set(`${kind}:${id}`, name);
      else assigned.delete(`${kind}:${id}`);
    },
    setFault(kind, id, fault) {
      if (fault) faults.set(`${kind}:${id}`, fault);
      else faults.delete(`${kind}:${id}`);
    },
  };
}
