import { describe, expect, it } from "vitest";
import { readLastExitNote } from "./lastExitNote";

const AT = Date.UTC(2026, 2, 4, 20, 15);

describe("readLastExitNote", () => {
  it.each([
    ["no answer", null],
    ["a list as note", { note: [] }],
    ["an unknown kind", { note: { kind: "anr", at: AT } }],
    ["no time", { note: { kind: "crash" } }],
    ["a zero time", { note: { kind: "crash", at: 0 } }],
    ["an endless time", { note: { kind: "crash", at: Infinity } }],
    ["a time as text", { note: { kind: "crash", at: String(AT) } }],
  ])("drops %s", (_, answer) => {
    expect(readLastExitNote(answer)).toBeNull();
  });

  it("keeps a bare note with empty application facts", () => {
    expect(readLastExitNote({ note: { kind: "killed", at: AT, app: "x" } })).toEqual({
      kind: "killed",
      at: AT,
      app: { version: "", android: "", sdk: 0, model: "" },
    });
  });

  it("cuts texts, drops invalid fields one by one and keeps the valid ones", () => {
    const note = readLastExitNote({
      note: {
        kind: "crash",
        at: AT,
        app: { version: "v".repeat(30), android: "14", sdk: -3, model: 5 },
        memory: {
          heapUsedMb: 120,
          heapMaxMb: "512",
          lowRam: "yes",
          systemLow: true,
          systemFreeMb: NaN,
        },
        error: {
          type: "java.lang.OutOfMemoryError",
          message: "",
          thread: 7,
          frames: ["a", 3, "c".repeat(200)],
        },
        playback: {
          live: "true",
          width: 0,
          height: 1080,
          dropped: 0,
          trimLevel: 0,
          mime: "",
          hdr: "HDR10",
        },
        playerError: { code: "", message: "lost" },
      },
    })!;
    expect(note.app).toEqual({ version: "v".repeat(24), android: "14", sdk: 0, model: "" });
    expect(note.memory).toEqual({ heapUsedMb: 120, systemLow: true });
    expect(note.error).toEqual({
      type: "java.lang.OutOfMemoryError",
      frames: ["a", "", "c".repeat(160)],
    });
    expect(note.playback).toEqual({
      live: false,
      height: 1080,
      dropped: 0,
      trimLevel: 0,
      hdr: "HDR10",
    });
    expect(note.playerError).toBeUndefined();
  });

  it("lists only the first twelve frames and makes a missing list empty", () => {
    const frames = Array.from({ length: 20 }, (_, i) => `at f${i}`);
    const many = readLastExitNote({
      note: { kind: "crash", at: AT, error: { type: "E", frames } },
    })!;
    expect(many.error!.frames).toEqual(frames.slice(0, 12));
    const none = readLastExitNote({
      note: { kind: "crash", at: AT, error: { type: "E", frames: "x" } },
    })!;
    expect(none.error!.frames).toEqual([]);
  });

  it("reads a player error with its recovery flag", () => {
    const note = readLastExitNote({
      note: {
        kind: "crash",
        at: AT,
        playerError: { code: "4001", cause: "c", at: 12, recovered: 1 },
      },
    })!;
    expect(note.playerError).toEqual({ code: "4001", cause: "c", at: 12, recovered: false });
  });
});
