import { describe, expect, it } from "vitest";
import { sha256Hex, sha256HexFallback } from "./sha256";

describe("sha256", () => {
  it.each([
    ["", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    [
      "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
      "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
    ],
  ])("digests %j", async (text, hex) => {
    expect(sha256HexFallback(text)).toBe(hex);
    expect(await sha256Hex(text)).toBe(hex);
  });

  it("agrees with the platform's digest on UTF-8 text and block boundaries", async () => {
    for (const text of [
      "http://h:8080\nuser é",
      "x".repeat(55),
      "x".repeat(56),
      "x".repeat(64),
      "🙂".repeat(40),
    ]) {
      expect(sha256HexFallback(text)).toBe(await sha256Hex(text));
    }
  });
});
