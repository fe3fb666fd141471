import { beforeEach, describe, expect, it } from "vitest";
import type { LiveStream } from "../../catalog/types";
import { installFakeShell } from "../../foundation/native/testing/fakeShell";
import { fromBase64, openPlaylist, sealPlaylist, toBase64 } from "./playlistSeal";
import type { SavedPlaylist } from "./sources";
import {
  installFakeSecrets,
  type FakeSecrets,
} from "../../foundation/persistence/testing/fakeSecrets";

const bytesOf = async (blob: Blob) => new Uint8Array(await blob.arrayBuffer());

// Names that JSON escapes or that UTF-8 needs several bytes for, a line separator included.
function list(count: number, origin: string | null = null): SavedPlaylist {
  const streams = Array.from({ length: count }, (_, i) => ({
    stream_id: i + 1,
    num: i + 1,
    name: i % 3 === 0 ? `Chaîne ${i} — «HD» 🎬 "q" \\ \u2028 \n` : `Channel ${i}`,
    stream_type: "live",
    direct_source: `http://h:8080/live/u/p/${i}.ts`,
    category_id: `m3u:${i % 7}`,
  })) as LiveStream[];
  return { streams, categories: [{ category_id: "m3u:1", category_name: "Sport é" }], origin };
}

let secrets: FakeSecrets;
beforeEach(() => {
  const shell = installFakeShell();
  secrets = installFakeSecrets(shell);
  return () => shell.uninstall();
});

describe("base64", () => {
  it("matches the standard encoding at every length and reads back", () => {
    for (let length = 0; length < 40; length++) {
      const bytes = Uint8Array.from({ length }, (_, i) => (i * 97 + length * 13) & 255);
      const encoded = toBase64(bytes);
      expect(new TextDecoder().decode(encoded)).toBe(Buffer.from(bytes).toString("base64"));
      expect([...fromBase64(encoded)]).toEqual([...bytes]);
    }
  });

  it("refuses what is not base64", () => {
    for (const bad of ["abc", "ab$=", "é===", "a===", "ab=c", "=AAA"])
      expect(() => fromBase64(new TextEncoder().encode(bad))).toThrow();
  });
});

describe("sealing", () => {
  it.each([0, 1, 999, 1_000, 1_001, 12_000])(
    "opens back into the same list and keeps no address in clear (%i channels)",
    async (n) => {
      const saved = list(n, n % 2 ? "http://192.168.1.5:8000/" : null);
      const { value, data } = await sealPlaylist(saved);
      const sealed = new TextDecoder().decode(await bytesOf(data));
      expect(sealed + JSON.stringify(value)).not.toContain("live/u/p");
      const expected: Record<string, unknown> = {
        categories: saved.categories,
        streams: saved.streams,
      };
      if (saved.origin !== null) expected.origin = saved.origin;
      expect(await openPlaylist({ ...value }, sealed)).toEqual(expected);
      expect(await openPlaylist({ ...value }, await bytesOf(data))).toEqual(expected);
    },
  );

  it("gives nothing for a text altered, cut short or reordered, another key, or a key no longer held", async () => {
    // Large enough for several segments.
    const { value, data } = await sealPlaylist(list(30_000));
    const sealed = new TextDecoder().decode(await bytesOf(data));
    const segments = sealed.split("\n");
    expect(segments.length).toBeGreaterThan(1);
    const other = await sealPlaylist(list(3));
    const cases: [string, Record<string, unknown>, string][] = [
      ["altered", value, (sealed[0] === "A" ? "B" : "A") + sealed.slice(1)],
      ["cut short", value, segments.slice(0, -1).join("\n")],
      ["reordered", value, [segments[1], segments[0], ...segments.slice(2)].join("\n")],
      ["another key", { ...value, key: other.value.key }, sealed],
      ["another version", { ...value, version: 2 }, sealed],
      ["no key", { version: 1, iv: value.iv }, sealed],
      ["empty", value, ""],
    ];
    for (const [what, v, d] of cases) expect(await openPlaylist({ ...v }, d), what).toBeNull();
    secrets.forgetKey();
    expect(await openPlaylist({ ...value }, sealed)).toBeNull();
  });

  it("seals nothing when the program cannot protect the key", async () => {
    secrets.failNextProtect();
    await expect(sealPlaylist(list(1))).rejects.toBeDefined();
  });
});
