import { describe, expect, it } from "vitest";
import { addressSetting, releaseAddressProblem } from "./buildAddress";

describe("address build settings", () => {
  it.each([
    [undefined, "https://default.test"],
    ["", "https://default.test"],
    ["  ", "https://default.test"],
    [" https://sync.test/ ", "https://sync.test"],
    ["https://sync.test/base//", "https://sync.test/base"],
  ])("%j reads as %j", (value, address) => {
    expect(addressSetting(value, "https://default.test")).toBe(address);
  });

  it.each([
    [{}, null],
    [{ VITE_SYNC_SERVER_BASE: "https://127.0.0.1:47443", VITE_UPDATE_MIRROR_BASE: " " }, null],
    [
      { VITE_SYNC_SERVER_BASE: "http://127.0.0.1:8080" },
      "VITE_SYNC_SERVER_BASE must be an https:// address",
    ],
    [
      { VITE_UPDATE_MIRROR_BASE: "ftp://mirror.test" },
      "VITE_UPDATE_MIRROR_BASE must be an https:// address",
    ],
    [
      { VITE_UPDATE_MIRROR_BASE: "HTTPS://mirror.test" },
      "VITE_UPDATE_MIRROR_BASE must be an https:// address",
    ],
  ])("a release build given %j: %j", (env, problem) => {
    expect(releaseAddressProblem(env)).toBe(problem);
  });
});
