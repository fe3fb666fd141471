import { describe, expect, it } from "vitest";
import qrcode from "qrcode-generator";
import { qrPath } from "./qrPath";

const SEGMENT = /M(\d+) (\d+)h1v1h-1z/g;

function modules(value: string, level: "L" | "M" | "Q" | "H" = "M") {
  const code = qrcode(0, level);
  code.addData(value);
  code.make();
  return code;
}

describe("QR path", () => {
  it("a 21 x 21 symbol with the default quiet zone spans 25 units", () => {
    expect(modules("123456").getModuleCount()).toBe(21);
    expect(qrPath("123456").size).toBe(25);
    expect(qrPath("123456", 0).size).toBe(21);
    expect(qrPath("123456", 4).size).toBe(29);
  });

  it("draws exactly the dark modules, offset by the quiet zone, in row order", () => {
    const value = "https://zibtv.example/link?code=482913";
    const code = modules(value);
    const { d } = qrPath(value, 2);
    const drawn = [...d.matchAll(SEGMENT)].map(([, x, y]) => [Number(y) - 2, Number(x) - 2]);
    expect(d.replace(SEGMENT, "")).toBe("");
    const expected: number[][] = [];
    for (let r = 0; r < code.getModuleCount(); r += 1) {
      for (let c = 0; c < code.getModuleCount(); c += 1)
        if (code.isDark(r, c)) expected.push([r, c]);
    }
    expect(drawn).toEqual(expected);
  });

  it("a higher correction level makes a larger symbol of the same text", () => {
    expect(qrPath("x".repeat(40), 2, "H").size).toBeGreaterThan(
      qrPath("x".repeat(40), 2, "L").size,
    );
  });

  it("encodes text beyond Latin-1 as UTF-8 instead of dropping the high bytes", () => {
    // "é" and "€" as their UTF-8 bytes, which is what a phone's scanner decodes.
    const bytes = String.fromCharCode(...new TextEncoder().encode("Séance 5€"));
    const reference = modules(bytes);
    const expected: string[] = [];
    for (let r = 0; r < reference.getModuleCount(); r += 1) {
      for (let c = 0; c < reference.getModuleCount(); c += 1) {
        if (reference.isDark(r, c)) expected.push(`M${c + 2} ${r + 2}h1v1h-1z`);
      }
    }
    expect(qrPath("Séance 5€").d).toBe(expected.join(""));
  });
});
