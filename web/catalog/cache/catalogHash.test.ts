import { describe, expect, it } from "vitest";
import { catalogHash, catalogHashOfBytes, savedCopyHash } from "./catalogHash";

describe("catalogHash", () => {
  // cyrb53 values published with the algorithm, then written "<length>:<base 36>".
  it.each([
    ["", `0:${(3338908027751811).toString(36)}`],
    ["a", `1:${(7929297801672961).toString(36)}`],
    ["b", `1:${(8684336938537663).toString(36)}`],
    ["revenge", `7:${(4051478007546757).toString(36)}`],
    ["revenue", `7:${(8309097637345594).toString(36)}`],
  ])("hashes %j", (text, expected) => {
    expect(catalogHash(text)).toBe(expected);
  });

  it("counts UTF-16 code units and tells near texts apart", () => {
    expect(catalogHash("🙂").startsWith("2:")).toBe(true);
    expect(catalogHash('{"name":"A"}')).not.toBe(catalogHash('{"name":"B"}'));
    expect(catalogHash("ab")).not.toBe(catalogHash("ba"));
  });

  it("gives an ASCII text's hash from its bytes in any parts", () => {
    const text = '{"kind":"live","items":[{"name":"Caf\\u00e9"}]}';
    const bytes = new TextEncoder().encode(text);
    for (const cuts of [[], [0], [5, 9], [bytes.length]]) {
      const parts = [0, ...cuts, bytes.length]
        .slice(1)
        .map((end, i, ends) => bytes.subarray(i === 0 ? 0 : ends[i - 1], end));
      expect(catalogHashOfBytes(parts)).toBe(catalogHash(text));
    }
  });

  it("never lets a marked copy pass for the download it came from", () => {
    const raw = '{"kind":"live","categories":[],"items":[]}';
    expect(savedCopyHash(raw, false)).toBe(catalogHash(raw));
    expect(savedCopyHash(raw, true)).not.toBe(catalogHash(raw));
  });
});
