// Compares dot-separated version numbers.

// Only decimal digits make a number: "1e3", "0x10", "Infinity", " 2" and "" would all
// pass as numbers through the language's own conversion.
const NUMBER_PART = /^[0-9]+$/;

function comparePart(a: string, b: string): number | null {
  if (!NUMBER_PART.test(a) || !NUMBER_PART.test(b)) return null;
  const x = BigInt(a);
  const y = BigInt(b);
  return x === y ? 0 : x > y ? 1 : -1;
}

/** True when `a` is a higher version than `b`; a part that is not a number is never equal
 * and never greater, so a version reaching one is not newer. */
export function isNewerVersion(a: string, b: string): boolean {
  const left = a.split(".");
  const right = b.split(".");
  const length = Math.max(left.length, right.length);
  for (let i = 0; i < length; i++) {
    const order = comparePart(left[i] ?? "0", right[i] ?? "0");
    if (order === null) return false;
    if (order !== 0) return order > 0;
  }
  return false;
}

/** A version as the manifest must give it: dot-separated numbers. */
export function isVersionText(value: unknown): value is string {
  return typeof value === "string" && value.split(".").every((part) => NUMBER_PART.test(part));
}
