// The modules of a QR symbol as one SVG path: a unit square per dark module.
import qrcode from "qrcode-generator";

export type QrLevel = "L" | "M" | "Q" | "H";

interface QrPath {
  /** Modules of the symbol plus the quiet zone on both sides. */
  size: number;
  d: string;
}

// The generator keeps only the low byte of each UTF-16 unit; handing it the UTF-8 bytes as
// characters makes every text come out as UTF-8 instead of silently mangled.
function utf8Units(value: string): string {
  const bytes = new TextEncoder().encode(value);
  let out = "";
  for (let i = 0; i < bytes.length; i += 1) out += String.fromCharCode(bytes[i]);
  return out;
}

export function qrPath(value: string, quietZone = 2, level: QrLevel = "M"): QrPath {
  const code = qrcode(0, level);
  code.addData(utf8Units(value), "Byte");
  code.make();
  const n = code.getModuleCount();
  const parts: string[] = [];
  for (let r = 0; r < n; r += 1) {
    for (let c = 0; c < n; c += 1) {
      if (code.isDark(r, c)) parts.push(`M${c + quietZone} ${r + quietZone}h1v1h-1z`);
    }
  }
  return { size: n + 2 * quietZone, d: parts.join("") };
}
