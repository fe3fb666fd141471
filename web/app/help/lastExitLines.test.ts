import { describe, expect, it } from "vitest";
import {
  causeLine,
  detailLines,
  memoryWarningLevel,
  playedDuration,
  videoSummary,
} from "./lastExitLines";
import { readLastExitNote, type LastExitNote } from "./lastExitNote";
import { lastExitTexts } from "./lastExitTexts";

const en = lastExitTexts("en");
const fr = lastExitTexts("fr");
const AT = Date.UTC(2026, 2, 4, 20, 15);
const note = (fields: object): LastExitNote => readLastExitNote({ note: { at: AT, ...fields } })!;

describe("playedDuration", () => {
  it.each([
    [0, "0 s"],
    [59.4, "59 s"],
    [59.6, "60 s"],
    [60, "1 min"],
    [3599, "59 min"],
    [3600, "1 h 00"],
    [3725, "1 h 02"],
  ])("%d s → %s", (seconds, text) => {
    expect(playedDuration(seconds)).toBe(text);
  });
});

describe("memoryWarningLevel", () => {
  it.each([
    [5, "moderate"],
    [10, "low"],
    [15, "critical"],
    [79, "critical"],
    [80, "extreme"],
  ])("%d → %s", (level, word) => {
    expect(memoryWarningLevel(level, en)).toBe(word);
  });
});

describe("videoSummary", () => {
  it.each([
    ["no playback record", undefined, ""],
    ["an empty record", { live: false }, "not yet known"],
    [
      "full HEVC",
      { live: false, width: 3840, height: 2160, mime: "video/hevc", bitDepth: 10, hdr: "HDR10" },
      "3840×2160 HEVC 10-bit HDR10",
    ],
    [
      "Dolby Vision named once",
      { live: false, mime: "video/dolby-vision", hdr: "Dolby Vision" },
      "Dolby Vision",
    ],
    [
      "an unnamed type and 12 bits",
      { live: false, mime: "video/x-foo", bitDepth: 12 },
      "video/x-foo 12 bits",
    ],
    ["8 bits said nothing", { live: false, bitDepth: 8, width: 1280 }, "not yet known"],
  ])("%s", (_, playback, text) => {
    expect(videoSummary(playback, en)).toBe(text);
  });
});

describe("causeLine", () => {
  it.each([
    ["killed without playback", { kind: "killed" }, en.killed.replace("{video}", "not yet known")],
    [
      "killed live",
      { kind: "killed", playback: { live: true, mime: "video/avc" } },
      en.killedLive.replace("{video}", "H.264"),
    ],
    [
      "crash alone",
      { kind: "crash", error: { type: "java.lang.IllegalStateException" } },
      "Internal app error.",
    ],
    [
      "out of memory in the type",
      { kind: "crash", error: { type: "java.lang.OutOfMemoryError" } },
      "Out of memory.",
    ],
    [
      "out of memory in the player error's cause, any case",
      {
        kind: "crash",
        error: { type: "E" },
        playerError: { code: "x", cause: "outofmemory in codec" },
      },
      "Out of memory.",
    ],
    [
      "no error record means no memory verdict",
      { kind: "crash", playerError: { code: "x", cause: "OutOfMemory" } },
      "Internal app error.",
    ],
    [
      "crash while playing",
      { kind: "crash", playback: { width: 1920, height: 1080 } },
      "Internal app error while playing a 1920×1080 video.",
    ],
    [
      "crash on a live channel",
      { kind: "crash", playback: { live: true } },
      "Internal app error while playing a live channel, not yet known video.",
    ],
  ])("%s", (_, fields, text) => {
    expect(causeLine(note(fields), en)).toBe(text);
  });
});

describe("detailLines", () => {
  it("writes a full note in order", () => {
    const full = note({
      kind: "crash",
      app: { version: "0.1.0", android: "12", sdk: 31, model: "SHIELD" },
      error: { type: "E", message: "boom", thread: "main", cause: "because", frames: ["f1", "f2"] },
      playback: {
        live: true,
        width: 1920,
        height: 1080,
        fps: 29.97002997,
        mime: "video/avc",
        codecs: "avc1.64",
        bitDepth: 8,
        bitrate: 5_250_000,
        audioMime: "audio/mp4a-latm",
        audioChannels: 2,
        playedSec: 3725,
        dropped: 1200,
        bufferCapMb: 64,
        trimLevel: 15,
        videoDecoder: "c2.nvidia.avc",
        audioDecoder: "c2.android.aac",
      },
      memory: {
        heapUsedMb: 120,
        heapMaxMb: 512,
        memoryClassMb: 256,
        lowRam: true,
        systemTotalMb: 2048,
        systemLow: true,
      },
      playerError: { code: "4001", detail: "d", message: "m", cause: "c", recovered: true },
    });
    expect(detailLines(full, en, "en")).toEqual([
      "ZibTV 0.1.0 · Android 12 (API 31) · SHIELD",
      "E: boom (thread main)",
      "because",
      "live · 1920×1080 · 29.97 fps · video/avc (avc1.64) · 8 bits · 5.3 Mb/s · audio/mp4a-latm 2 ch · played 1 h 02 · 1,200 frames dropped",
      "Decoders: picture c2.nvidia.avc · sound c2.android.aac",
      "Player buffer: 64 MB at most",
      "App memory 120 / 512 MB (256/?) · low-RAM device · System: ? MB free of 2,048 MB · system memory low · critical memory warning",
      "Last player error: 4001 · d · m · c (recovered)",
      "f1",
      "f2",
    ]);
  });

  it("writes French numbers and colons, and keeps a bare note to one line", () => {
    const lines = detailLines(
      note({ kind: "crash", memory: { heapMaxMb: 1536 }, playback: { live: false, fps: 25 } }),
      fr,
      "fr",
    );
    expect(lines[0]).toBe("ZibTV");
    expect(lines[1]).toBe("film ou épisode · 25 i/s");
    expect(lines[2]).toBe("Mémoire de l’app ? / 1\u202f536 Mo");
    expect(detailLines(note({ kind: "killed" }), en, "en")).toEqual(["ZibTV"]);
  });
});
