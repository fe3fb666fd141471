// Device facts go out in support messages: hardware addresses and serial-like ids never do.
const HARDWARE_ADDRESS = /(?:[0-9a-f]{2}[:-]){5}[0-9a-f]{2}/gi;
const LONG_HEX = /[0-9a-f]{12,}/gi;
const UNSAFE = /[^\p{L}\p{Nd}_ .()+-]/gu;

function cut(text: string, length: number): string {
  return Array.from(text).slice(0, Math.max(0, length)).join("");
}

export function maskIdentifiers(value: unknown, length: number): string {
  if (typeof value !== "string") return "";
  const masked = value
    .replace(HARDWARE_ADDRESS, "")
    .replace(LONG_HEX, "")
    .replace(UNSAFE, " ")
    .replace(/\s+/g, " ")
    .trim();
  return cut(masked, length).trim();
}
