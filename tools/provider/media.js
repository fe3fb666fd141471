// Placeholder media for the stream addresses. Tests that need playable media
// pass their own `media` function (ffmpeg output) to the provider.

import { solidPng } from "./png.js";

const TYPES = {
  ts: "video/mp2t",
  m3u8: "application/vnd.apple.mpegurl",
  mp4: "video/mp4",
  mkv: "video/x-matroska",
  avi: "video/x-msvideo",
};

export function mediaType(extension) {
  return TYPES[extension.toLowerCase()] ?? "application/octet-stream";
}

/** 64 MPEG-TS null packets: a transport stream that carries nothing. */
function nullTransportStream() {
  const packets = Buffer.alloc(188 * 64, 0xff);
  for (let i = 0; i < 64; i++) {
    const at = i * 188;
    packets[at] = 0x47;
    packets[at + 1] = 0x1f;
    packets[at + 2] = 0xff;
    packets[at + 3] = 0x10;
  }
  return packets;
}

/** An "ftyp" box alone: enough for a type sniffer, not for a player. */
function bareMp4() {
  const box = Buffer.alloc(24);
  box.writeUInt32BE(24, 0);
  box.write("ftypisom", 4, "latin1");
  box.writeUInt32BE(0x200, 12);
  box.write("isommp41", 16, "latin1");
  return box;
}

export function placeholderMedia(request) {
  const ext = request.extension.toLowerCase();
  if (ext === "m3u8") {
    const segment = request.path.replace(/\.m3u8$/i, ".ts");
    const text = `#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n${segment}\n`;
    return { type: mediaType(ext), body: Buffer.from(text, "utf8") };
  }
  if (ext === "ts") return { type: mediaType(ext), body: nullTransportStream() };
  return { type: mediaType(ext), body: bareMp4() };
}

// Posters are raster pictures, as real providers send: one plain colour per item.
const posters = new Map();

function hslToRgb(hue, saturation, lightness) {
  const a = saturation * Math.min(lightness, 1 - lightness);
  const channel = (n) => {
    const k = (n + hue / 30) % 12;
    return Math.round(255 * (lightness - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [channel(0), channel(8), channel(4)];
}

export function placeholderImage(kind, id) {
  let hue = 0;
  for (const c of `${kind}${id}`) hue = (hue * 31 + c.charCodeAt(0)) % 360;
  let body = posters.get(hue);
  if (!body) {
    body = solidPng(200, 300, hslToRgb(hue, 0.45, 0.35));
    posters.set(hue, body);
  }
  return { type: "image/png", body };
}

const RANGE = /^bytes=([0-9]*)-([0-9]*)$/;

function sliceBody(body, start, end) {
  const out = [];
  let at = 0;
  for (const chunk of body) {
    const from = Math.max(start, at);
    const to = Math.min(end, at + chunk.length);
    if (from < to) out.push(chunk.subarray(from - at, to - at));
    at += chunk.length;
    if (at >= end) break;
  }
  return out;
}

/**
 * The answer to a Range request of a stream address: 206 with the asked bytes, or
 * 416 when they lie past the end. A body of unknown length, a missing header, a
 * header with several or unreadable ranges, or an answer that is not 200 goes whole.
 */
export function rangedAnswer(answer, header) {
  if (!header || (answer.status ?? 200) !== 200 || !Array.isArray(answer.body)) return answer;
  const m = RANGE.exec(header.trim());
  if (!m || (m[1] === "" && m[2] === "")) return answer;
  let total = 0;
  for (const chunk of answer.body) total += chunk.length;
  let start;
  let end;
  if (m[1] === "") {
    start = Math.max(0, total - Number(m[2]));
    end = total;
  } else {
    start = Number(m[1]);
    end = m[2] === "" ? total : Math.min(total, Number(m[2]) + 1);
    if (m[2] !== "" && Number(m[2]) < start) return answer;
  }
  const headers = { ...answer.headers, "accept-ranges": "bytes" };
  if (start >= total || start >= end) {
    return {
      ...answer,
      status: 416,
      body: [],
      headers: { ...headers, "content-range": `bytes */${total}` },
    };
  }
  return {
    ...answer,
    status: 206,
    body: sliceBody(answer.body, start, end),
    headers: { ...headers, "content-range": `bytes ${start}-${end - 1}/${total}` },
  };
}
