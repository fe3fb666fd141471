// Runs in Node and again in Chromium (vitest.browser.config.ts).
import { describe, expect, it } from "vitest";
import { base64UrlDecode, base64UrlEncode } from "./base64url";
import { deriveHouseholdKeys, HOUSEHOLD_KEY_LABEL, itemName, openValue, sealValue } from "./crypto";

const zero = new Uint8Array(32);
const other = new Uint8Array(32).fill(1);

describe("household keys", () => {
  it("match the known answers for the all-zero secret", async () => {
    const keys = await deriveHouseholdKeys(zero);
    expect(keys.gid).toBe("a585dde7727324f149cf46acecc78c5e");
    expect(keys.token).toBe("D75Wkim0D7XisktQeNhraJUvVpuUthgYzelmsbWv4j8");
    expect(await itemName(keys, "p|pin")).toBe("10Cdjeg_thuipNNOl5cao41vPAT4h_mo");
  });

  it("are the same for the same secret, unrelated for another, and never extractable", async () => {
    const [a, b, c] = await Promise.all([zero, zero.slice(), other].map(deriveHouseholdKeys));
    expect([b.gid, b.token, await itemName(b, "v|main")]).toEqual([
      a.gid,
      a.token,
      await itemName(a, "v|main"),
    ]);
    expect(c.gid).not.toBe(a.gid);
    expect(c.token).not.toBe(a.token);
    expect(await itemName(c, "v|main")).not.toBe(await itemName(a, "v|main"));
    expect([a.enc.extractable, a.mac.extractable]).toEqual([false, false]);
    await expect(crypto.subtle.exportKey("raw", a.enc)).rejects.toThrow();
  });
});

describe("pinned: every linked household depends on these", () => {
  it("keeps the label and opens the known texts of an older and of a current device", async () => {
    expect(HOUSEHOLD_KEY_LABEL).toBe("zibtv-sync/");
    const keys = await deriveHouseholdKeys(zero);
    const name = await itemName(keys, "p|pin");
    const old =
      "kllzR6BF0PbB1VkoSLq2_ws4bUFejvG0fbm6YmgnjMxbg0uEY8RmsONGKEBaMYNeQL5plrWiXSvVPjiUcGgWYQ";
    const current =
      "zheP3hqCBA5kS9_TSnWCdeZKaIYTr0Y_7Hl-9TNWe7mAXPB2aFZ9Cu4ECHWtCZHpw6C91npTyAZ7wWaIMhiZzqsZsuqo1Q";
    expect(await openValue(keys.enc, old)).toEqual({ k: "p|pin", v: { hash: "", at: 1 } });
    expect(await openValue(keys.enc, current, name)).toEqual({
      k: "p|pin",
      v: { hash: "", at: 1 },
      t: 1,
    });
    await expect(openValue(keys.enc, current)).rejects.toThrow();
  });
});

describe("sealing", () => {
  it("gives two texts that open alike", async () => {
    const { enc } = await deriveHouseholdKeys(zero);
    const value = { k: "a|x~y", v: { password: "é\u{1F600}", n: [1, null] } };
    const [one, two] = await Promise.all([sealValue(enc, value), sealValue(enc, value)]);
    expect(one).not.toBe(two);
    expect(await openValue(enc, one)).toEqual(value);
    expect(await openValue(enc, two)).toEqual(value);
  });

  it.each([
    [
      "a flipped byte",
      async (sealed: string) => {
        const bytes = base64UrlDecode(sealed);
        bytes[bytes.length - 3] ^= 1;
        return base64UrlEncode(bytes);
      },
    ],
    ["a short text", async () => "AAAA"],
    ["what is not base64url", async () => "%%%%"],
  ])("refuses %s", async (_name, damage) => {
    const { enc } = await deriveHouseholdKeys(zero);
    const sealed = await sealValue(enc, { k: "p|pin", v: null });
    await expect(openValue(enc, await damage(sealed))).rejects.toThrow();
  });

  it("refuses another household's key and a text that is not JSON", async () => {
    const [mine, theirs] = await Promise.all([
      deriveHouseholdKeys(zero),
      deriveHouseholdKeys(other),
    ]);
    await expect(openValue(theirs.enc, await sealValue(mine.enc, 1))).rejects.toThrow();
    const iv = new Uint8Array(12);
    const raw = await crypto.subtle.importKey("raw", new Uint8Array(32), "AES-GCM", false, [
      "encrypt",
    ]);
    const notJson = new Uint8Array(
      await crypto.subtle.encrypt({ name: "AES-GCM", iv }, raw, new TextEncoder().encode("{nope")),
    );
    const zeroKey = await crypto.subtle.importKey("raw", new Uint8Array(32), "AES-GCM", false, [
      "decrypt",
    ]);
    const text = base64UrlEncode(new Uint8Array([...iv, ...notJson]));
    await expect(openValue(zeroKey, text)).rejects.toThrow("not JSON");
  });
});

describe("base64url", () => {
  it.each([
    [32, 43],
    [24, 32],
    [0, 0],
    [1, 2],
  ])("of %i bytes is %i characters, without padding, and decodes back", (size, length) => {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 67 + 251) & 255);
    const text = base64UrlEncode(bytes);
    expect(text).toHaveLength(length);
    expect(text).not.toMatch(/[+/=]/);
    expect(base64UrlDecode(text)).toEqual(bytes);
  });

  it("writes + and / as - and _", () => {
    expect(base64UrlEncode(new Uint8Array([0xfb, 0xff]))).toBe("-_8");
  });
});
