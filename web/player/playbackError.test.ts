import { describe, expect, it } from "vitest";
import { hlsErrorKind, httpStatus, videoErrorKind } from "../household/playbackError";

describe("videoErrorKind", () => {
  it.each([
    [2, { kind: "network", code: "VIDEO_NETWORK" }],
    [3, { kind: "decode", code: "VIDEO_DECODE" }],
    [4, { kind: "format", code: "VIDEO_SOURCE" }],
    [1, { kind: "engine", code: "VIDEO_ENGINE" }],
    [null, { kind: "engine", code: "VIDEO_ENGINE" }],
    [undefined, { kind: "engine", code: "VIDEO_ENGINE" }],
  ])("code %j", (code, expected) => {
    expect(videoErrorKind(code)).toEqual(expected);
  });
});

describe("hlsErrorKind", () => {
  it.each([
    // timeout comes first, even on a network error, and keeps the status
    [
      { type: "networkError", details: "fragLoadTimeOut", response: { code: 504 } },
      { kind: "timeout", code: "HLS_TIMEOUT", status: 504 },
    ],
    [
      { type: "otherError", details: "TIMEOUT" },
      { kind: "timeout", code: "HLS_TIMEOUT" },
    ],
    [
      { type: "networkError", details: "manifestLoadError", response: { code: 404 } },
      { kind: "network", code: "HLS_NETWORK", status: 404 },
    ],
    // a codec error of the network type is still a network error
    [
      { type: "networkError", details: "codecSomething" },
      { kind: "network", code: "HLS_NETWORK" },
    ],
    [
      { type: "mediaError", details: "bufferIncompatibleCodecsError", response: { code: 200 } },
      { kind: "format", code: "HLS_CODEC" },
    ],
    [
      { type: "mediaError", details: "bufferStalledError" },
      { kind: "decode", code: "HLS_DECODE" },
    ],
    [
      { type: "muxError", details: "fragParsingError" },
      { kind: "engine", code: "HLS_ENGINE" },
    ],
    // no details at all still gives a record
    [{ type: "mediaError" }, { kind: "decode", code: "HLS_DECODE" }],
    [{}, { kind: "engine", code: "HLS_ENGINE" }],
    [null, { kind: "engine", code: "HLS_ENGINE" }],
    [
      { details: 5, response: null },
      { kind: "engine", code: "HLS_ENGINE" },
    ],
    // statuses outside 100..599 or not whole are left out
    [
      { type: "networkError", response: { code: 0 } },
      { kind: "network", code: "HLS_NETWORK" },
    ],
    [
      { type: "networkError", response: { code: 600 } },
      { kind: "network", code: "HLS_NETWORK" },
    ],
    [
      { type: "networkError", response: { code: 404.5 } },
      { kind: "network", code: "HLS_NETWORK" },
    ],
    [
      { type: "networkError", response: { code: "404" } },
      { kind: "network", code: "HLS_NETWORK" },
    ],
  ])("%j", (data, expected) => {
    expect(hlsErrorKind(data)).toEqual(expected);
  });
});

describe("httpStatus", () => {
  it.each([
    [100, 100],
    [599, 599],
    [99, undefined],
    [600, undefined],
    [-1, undefined],
    [NaN, undefined],
    [Infinity, undefined],
    ["503", undefined],
  ])("%j gives %j", (value, expected) => {
    expect(httpStatus(value)).toBe(expected);
  });
});
