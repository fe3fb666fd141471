// The link code, its slot and the key both sides derive.
import { afterEach, describe, expect, it, vi } from "vitest";
import { MAIN_TEXTS_EN } from "../../i18n/main";
import { openValue, sealValue } from "../sync/crypto";
import { linkErrorText } from "./deviceLink";
import {
  codeFromScannedText,
  deriveLinkKey,
  formatLinkCode,
  linkSlot,
  linkUrl,
  newLinkCode,
  newLinkKeyPair,
} from "./linkCode";

afterEach(() => vi.restoreAllMocks());

describe("codes", () => {
  it("draws again above the last whole million and keeps leading zeros", () => {
    const draws = [4_294_967_295, 4_000_012, 4_294_000_000, 4_012_345];
    vi.spyOn(globalThis.crypto, "getRandomValues").mockImplementation((array) => {
      (array as Uint32Array)[0] = draws.shift()!;
      return array;
    });
    const code = newLinkCode();
    expect(code).toBe("012012345");
    expect(draws).toEqual([]);
    expect(formatLinkCode(code)).toBe("012 012 345");
    expect(formatLinkCode("012345")).toBe("012 345");
    expect(linkUrl(code, "https://sync.test")).toBe("https://sync.test/l#012012345");
  });

  it.each([
    ["123456789", "123456789"],
    [" 123 456 789 ", "123456789"],
    ["123-456-789", "123456789"],
    ["https://sync.zibtv.app/l#987654321", "987654321"],
    ["123456", "123456"],
    [" 123 456 ", "123456"],
    ["123-456", "123456"],
    ["https://sync.zibtv.app/l#654321", "654321"],
    ["12345", null],
    ["123--456", null],
    ["123456x", null],
    ["", null],
  ])("reads %j as %j", (text, code) => {
    expect(codeFromScannedText(text)).toBe(code);
  });

  it("names a slot by the salted hash of the code alone", async () => {
    const slot = await linkSlot("000000");
    expect(slot).toMatch(/^[0-9a-f]{64}$/);
    expect(await linkSlot("000000")).toBe(slot);
    expect(await linkSlot("000001")).not.toBe(slot);
  });
});

describe("the link key", () => {
  it("is the same on both sides for one code and opens nothing under another", async () => {
    const [one, two] = await Promise.all([newLinkKeyPair(), newLinkKeyPair()]);
    expect(one.privateKey.extractable).toBe(false);
    const sealed = await sealValue(await deriveLinkKey(one.privateKey, two.pub, "111222"), {
      v: 1,
    });
    const opened = await openValue(await deriveLinkKey(two.privateKey, one.pub, "111222"), sealed);
    expect(opened).toEqual({ v: 1 });
    const other = await deriveLinkKey(two.privateKey, one.pub, "111223");
    await expect(openValue(other, sealed)).rejects.toThrow();
  });
});

describe("the text of a link error", () => {
  it.each([
    [{ step: "error", reason: "code" } as const, MAIN_TEXTS_EN.syncErrorCode],
    [{ step: "error", reason: "expired" } as const, MAIN_TEXTS_EN.syncErrorExpired],
    [{ step: "error", reason: "network" } as const, MAIN_TEXTS_EN.syncErrorNetwork],
    [{ step: "error", reason: "unsupported" } as const, MAIN_TEXTS_EN.syncErrorUnsupported],
    [{ step: "sent" } as const, ""],
  ])("%j", (link, text) => {
    expect(linkErrorText(MAIN_TEXTS_EN, link)).toBe(text);
  });
});
