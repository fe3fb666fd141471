// The last-exit note as readable lines: when, why, and the facts that help tell a decoder
// crash from memory running out.
import { fillText } from "../../i18n/fill";
import type { LastExitNote, LastExitPlayback } from "./lastExitNote";
import type { lastExitTexts } from "./lastExitTexts";

type Texts = ReturnType<typeof lastExitTexts>;

const VIDEO_MIME_NAMES: Readonly<Record<string, string>> = Object.freeze({
  "video/hevc": "HEVC",
  "video/avc": "H.264",
  "video/av01": "AV1",
  "video/x-vnd.on2.vp9": "VP9",
  "video/mpeg2": "MPEG-2",
  "video/dolby-vision": "Dolby Vision",
});

const SEP = " · ";
const joined = (parts: readonly (string | false | undefined)[]) =>
  parts.filter((part): part is string => !!part).join(SEP);

export function exitTimeText(at: number, locale: string): string {
  return new Date(at).toLocaleString(locale, {
    weekday: "long",
    month: "long",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });
}

export function playedDuration(seconds: number): string {
  if (seconds < 60) return `${Math.round(seconds)} s`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes} min`;
  return `${Math.floor(minutes / 60)} h ${String(minutes % 60).padStart(2, "0")}`;
}

export function memoryWarningLevel(trimLevel: number, texts: Texts): string {
  if (trimLevel >= 80) return texts.warnings.complete;
  if (trimLevel >= 15) return texts.warnings.critical;
  if (trimLevel >= 10) return texts.warnings.low;
  return texts.warnings.moderate;
}

/** Empty without a playback record; `unknownVideo` when the record tells nothing. */
export function videoSummary(playback: LastExitPlayback | undefined, texts: Texts): string {
  if (!playback) return "";
  const { width, height, mime, bitDepth, hdr } = playback;
  const codec = mime ? (Object.hasOwn(VIDEO_MIME_NAMES, mime) ? VIDEO_MIME_NAMES[mime] : mime) : "";
  const depth =
    bitDepth && bitDepth > 8 ? (bitDepth === 10 ? texts.tenBits : `${bitDepth} bits`) : "";
  const parts = [
    width && height ? `${width}×${height}` : "",
    codec,
    depth,
    hdr && hdr !== "Dolby Vision" ? hdr : "",
  ].filter(Boolean);
  return parts.length > 0 ? parts.join(" ") : texts.unknownVideo;
}

export function causeLine(note: LastExitNote, texts: Texts): string {
  const { error, playback, playerError } = note;
  const traces = error ? [error.type, error.cause, playerError?.cause].join(" ") : "";
  const cause = /outofmemory/i.test(traces) ? texts.outOfMemory : texts.crashed;
  const video = videoSummary(playback, texts) || texts.unknownVideo;
  if (note.kind === "killed") {
    return fillText(playback?.live ? texts.killedLive : texts.killed, { video });
  }
  if (playback) {
    return fillText(playback.live ? texts.whilePlayingLive : texts.whilePlaying, { cause, video });
  }
  return fillText(texts.alone, { cause });
}

function playbackLine(
  p: LastExitPlayback,
  texts: Texts,
  n: (v: number, digits?: number) => string,
) {
  return joined([
    p.live ? texts.live : texts.vod,
    p.width && p.height ? `${p.width}×${p.height}` : "",
    p.fps !== undefined ? `${n(p.fps, 3)} ${texts.fps}` : "",
    p.mime ? `${p.mime}${p.codecs ? ` (${p.codecs})` : ""}` : "",
    p.bitDepth !== undefined ? `${p.bitDepth} bits` : "",
    p.hdr,
    p.bitrate !== undefined ? `${n(p.bitrate / 1_000_000, 1)} Mb/s` : "",
    p.audioMime ? `${p.audioMime}${p.audioChannels ? ` ${p.audioChannels} ch` : ""}` : "",
    p.playedSec !== undefined && fillText(texts.played, { time: playedDuration(p.playedSec) }),
    !!p.dropped && p.dropped > 0 && fillText(texts.dropped, { n: n(p.dropped) }),
  ]);
}

function memoryLine(note: LastExitNote, texts: Texts, n: (v: number) => string): string {
  const m = note.memory ?? {};
  const trim = note.playback?.trimLevel;
  const heap =
    m.heapMaxMb !== undefined &&
    `${texts.appMemory} ${m.heapUsedMb !== undefined ? n(m.heapUsedMb) : "?"} / ${n(m.heapMaxMb)} ${texts.mb}` +
      (m.memoryClassMb !== undefined
        ? ` (${n(m.memoryClassMb)}/${m.largeMemoryClassMb !== undefined ? n(m.largeMemoryClassMb) : "?"})`
        : "");
  const free = m.systemFreeMb !== undefined ? n(m.systemFreeMb) : "?";
  return joined([
    heap,
    m.lowRam && texts.lowRam,
    m.systemTotalMb !== undefined &&
      `${texts.systemMemory}${texts.colon}${fillText(texts.free, { free, total: n(m.systemTotalMb) })}`,
    m.systemLow && texts.systemLow,
    trim !== undefined && fillText(texts.warning, { level: memoryWarningLevel(trim, texts) }),
  ]);
}

/** The detail lines under the cause, in reading order, each only when it has content. */
export function detailLines(note: LastExitNote, texts: Texts, locale: string): string[] {
  const n = (value: number, digits = 0) =>
    new Intl.NumberFormat(locale, { maximumFractionDigits: digits }).format(value);
  const { app, error, playback: p, playerError: pe } = note;
  const android =
    app.android || app.sdk
      ? `Android${app.android ? ` ${app.android}` : ""}${app.sdk ? ` (API ${app.sdk})` : ""}`
      : "";
  const lines = [joined([app.version ? `ZibTV ${app.version}` : "ZibTV", android, app.model])];
  if (error) {
    const thread = error.thread ? ` (${texts.thread} ${error.thread})` : "";
    lines.push(`${error.type}${error.message ? `: ${error.message}` : ""}${thread}`);
    if (error.cause) lines.push(error.cause);
  }
  if (p) lines.push(playbackLine(p, texts, n));
  if (p?.videoDecoder || p?.audioDecoder) {
    const decoders = joined([
      p.videoDecoder && `${texts.picture} ${p.videoDecoder}`,
      p.audioDecoder && `${texts.sound} ${p.audioDecoder}`,
    ]);
    lines.push(`${texts.decoders}${texts.colon}${decoders}`);
  }
  if (p?.bufferCapMb !== undefined) lines.push(fillText(texts.buffer, { mb: n(p.bufferCapMb) }));
  lines.push(memoryLine(note, texts, n));
  if (pe) {
    const parts = joined([pe.code, pe.detail, pe.message, pe.cause]);
    lines.push(
      `${texts.playerError}${texts.colon}${parts}${pe.recovered ? ` (${texts.recovered})` : ""}`,
    );
  }
  for (const frame of error?.frames ?? []) lines.push(frame);
  return lines.filter((line) => line !== "");
}
