import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { MAIN_TEXTS } from "../i18n/main";
import { LIVE_ERROR_TEXTS, VIDEO_ERROR_TEXTS } from "./androidErrorTexts";
import {
  diagnosticLine,
  mediaErrorText,
  mediaExtension,
  shouldFallBackToExternal,
} from "./mediaErrorText";
import type { PlaybackError, PlaybackErrorKind } from "../household/playbackError";

const err = (kind: PlaybackErrorKind, status?: number, code = "X"): PlaybackError =>
  status === undefined ? { kind, code } : { kind, code, status };

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("mediaErrorText", () => {
  it.each([
    ["en", err("network", 401), "mediaDenied"],
    ["de", err("decode", 403), "mediaDenied"],
    ["it", err("engine", 404), "mediaMissing"],
    ["en", err("timeout", 429), "mediaThrottled"],
    ["fr", err("network", 503), "mediaNetwork"],
    ["en", err("decode"), "mediaDecode"],
    ["en", err("format"), "mediaFormat"],
    ["en", err("timeout"), "mediaTimeout"],
    ["en", err("engine"), "mediaError"],
    ["es", err("timeout"), "mediaTimeout"],
  ] as const)("%s %j → %s", (locale, error, key) => {
    const table = locale === "es" ? MAIN_TEXTS.fr : MAIN_TEXTS[locale];
    expect(mediaErrorText(locale, error)).toBe(table[key]);
    expect(mediaErrorText(locale, error, false)).toBe(table[key]);
  });

  describe("in the Android build", () => {
    async function androidText() {
      shell = installFakeShell({ platform: "android" });
      vi.resetModules();
      return (await import("./mediaErrorText")).mediaErrorText;
    }

    it.each([
      // locale, error, live, expected
      ["en", err("network"), true, LIVE_ERROR_TEXTS.en.network],
      ["de", err("timeout"), true, LIVE_ERROR_TEXTS.de.timeout],
      ["it", err("network"), false, VIDEO_ERROR_TEXTS.it.network],
      ["en", err("format"), false, VIDEO_ERROR_TEXTS.en.format],
      ["en", err("decode"), false, LIVE_ERROR_TEXTS.en.decode],
      ["de", err("engine"), false, LIVE_ERROR_TEXTS.de.engine],
      ["es", err("decode"), false, LIVE_ERROR_TEXTS.fr.decode],
      ["es", err("timeout"), false, VIDEO_ERROR_TEXTS.fr.timeout],
      ["en", err("timeout", 429), false, MAIN_TEXTS.en.mediaThrottled],
      ["en", err("network", 404), true, MAIN_TEXTS.en.mediaMissing],
    ] as const)("%s %j live=%s", async (locale, error, live, expected) => {
      const text = await androidText();
      expect(text(locale, error, live)).toBe(expected);
    });

    it("treats an item as live unless told otherwise", async () => {
      const text = await androidText();
      expect(text("en", err("network"))).toBe(LIVE_ERROR_TEXTS.en.network);
    });
  });
});

describe("diagnosticLine", () => {
  const element = (ready: number, network: number, plays: string[]) => ({
    readyState: ready,
    networkState: network,
    canPlayType: (type: string) => (plays.some((p) => type.includes(p)) ? "probably" : ""),
  });
  const ADDRESS = "http://p.test:8080/live/alice/secret/42";

  it.each([
    [
      `${ADDRESS}.m3u8`,
      { kind: "network", code: "HLS_NETWORK", status: 404 },
      element(0, 3, ["avc1", "mp4a"]),
      "HLS_NETWORK HTTP 404 · m3u8 · ready=0 network=3 · H264=1 AAC=1",
    ],
    [
      `${ADDRESS}.TS?token=abc`,
      { kind: "decode", code: "TS_MEDIA" },
      element(1, 2, ["avc1"]),
      "TS_MEDIA · ts · ready=1 network=2 · H264=1 AAC=0",
    ],
    [
      `${ADDRESS}.php`,
      { kind: "format", code: "VIDEO_SOURCE" },
      element(0, 0, []),
      "VIDEO_SOURCE · unknown · ready=0 network=0 · H264=0 AAC=0",
    ],
    [
      "not an address /a/b.mp4",
      { kind: "engine", code: "VIDEO_ENGINE" },
      element(4, 1, []),
      "VIDEO_ENGINE · unknown · ready=4 network=1 · H264=0 AAC=0",
    ],
  ] as const)("%s", (address, error, el, expected) => {
    const line = diagnosticLine(el, address, error);
    expect(line).toBe(expected);
    for (const secret of ["alice", "secret", "p.test", "token"]) expect(line).not.toContain(secret);
  });

  it.each([
    ["http://a.test/movie/u/p/1.MKV", "mkv"],
    ["https://a.test/x/video.mpeg", "mpeg"],
    ["http://a.test/folder.mp4/stream", "unknown"],
    ["http://a.test/", "unknown"],
    ["http://a.test/file.", "unknown"],
    ["http://a.test/a.webm#t=5", "webm"],
    ["", "unknown"],
  ])("extension of %j is %s", (address, expected) => {
    expect(mediaExtension(address)).toBe(expected);
  });
});

describe("shouldFallBackToExternal", () => {
  it.each([
    // kind, status, film or episode, expected
    ["format", undefined, false, true],
    ["decode", undefined, false, true],
    ["engine", undefined, false, false],
    ["timeout", undefined, false, false],
    ["network", undefined, false, false],
    ["engine", undefined, true, true],
    ["timeout", undefined, true, true],
    ["network", undefined, true, false],
    ["format", 401, true, false],
    ["decode", 403, false, false],
    ["timeout", 404, true, false],
    ["format", 500, false, true],
    ["timeout", 429, true, true],
  ] as const)("%s %s film=%s → %s", (kind, status, film, expected) => {
    expect(shouldFallBackToExternal(err(kind, status), film)).toBe(expected);
  });
});
