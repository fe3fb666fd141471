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
  LINK_INFO,
  LINK_PREFIX,
  LINK_SLOT_PREFIX,
  linkUrl,
  newLinkCode,
  newLinkKeyPair,
} from "./linkCode";
import { PAKE_STRINGS, pakeFinish, pakeStart } from "./pake";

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

describe("pinned: linked devices depend on these", () => {
  it("keeps the older link's salt and info and today's derivation strings", () => {
    expect([LINK_PREFIX, LINK_INFO, LINK_SLOT_PREFIX]).toEqual([
      "gorum=wedf$",
      "zibtv-link-v1",
      "v2-",
    ]);
    expect(PAKE_STRINGS).toEqual({
      generator: "zibtv-link-v2/generator",
      scalar: "zibtv-link-v2/scalar",
      session: "zibtv-link-v2/isk",
      salt: "zibtv-link-v2",
      boxInfo: "box",
      confirmInfo: "confirm",
      confirmLabel: "zibtv-link-v2/receiver",
      declineLabel: "zibtv-link-v2/declined",
    });
  });

  it("holds one known exchange: shares, tag and box key of fixed scalars", async () => {
    // Any change to the generator's hash to the curve, the scalar product, the transcript or
    // the key derivation changes one of these, and every link with a device of today fails.
    const receiver = pakeStart("123456", "v2-789", 7n ** 60n);
    const sender = pakeStart("123456", "v2-789", 11n ** 50n);
    expect([receiver.share, sender.share]).toEqual([
      "FECpa1BwrYH2VmAfY4SOcmMeA_M1Q4kyozNnvA1ZWWA",
      "wE1_o9b9dVk2PrrO-aIs0xhFRQ-PauPksH5zRZtiwmY",
    ]);
    const session = await pakeFinish(receiver, sender.share, "receiver");
    expect(session.receiverTag).toBe("vwXomPUt5hCeAZlHQwBGcPkv6uBFF9vgpaz0E4AsNZc");
    expect(session.declinedTag).toBe("FGTiGawk_j8MQw6HJnx2JMUUjlX-m33Zj6gRcqhNLww");
    // Sealed once under the sender's box key of this exchange.
    const sealed = "jeurWG4X9Z5yW2NJkYeGVwFlqWJlvUz6UrZJZfALMr44-EU";
    expect(await openValue(session.box, sealed, "v2-789")).toEqual({ v: 1 });
    expect(() => pakeStart("123456", "v2-789", 0n)).toThrow();
  });

  it("derives one session on both sides, and none for another password", async () => {
    const receiver = pakeStart("123456", "v2-001");
    const sender = pakeStart("123456", "v2-001");
    const [r, s] = await Promise.all([
      pakeFinish(receiver, sender.share, "receiver"),
      pakeFinish(sender, receiver.share, "sender"),
    ]);
    expect(r.receiverTag).toBe(s.receiverTag);
    const sealed = await sealValue(s.box, { v: 1 }, "v2-001");
    expect(await openValue(r.box, sealed, "v2-001")).toEqual({ v: 1 });
    const other = await pakeFinish(pakeStart("123457", "v2-001"), receiver.share, "sender");
    expect(other.receiverTag).not.toBe(r.receiverTag);
    await expect(openValue(other.box, sealed, "v2-001")).rejects.toThrow();
    await expect(pakeFinish(receiver, receiver.share, "receiver")).rejects.toThrow();
    await expect(pakeFinish(receiver, "A".repeat(43), "receiver")).rejects.toThrow();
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
