// The layout of a catalogue text, apart from its writer so the job types need not import it.
/**
 * Where the slices lie in a text made by `catalogTextParts`: its items start at byte `head`,
 * and slice i fills the next `slices[i]` bytes (its items without the brackets), one comma
 * between two slices.
 */
export interface TextLayout {
  head: number;
  slices: number[];
}

/** Whether a value read back is a layout: a head, and slices that each hold something. */
export function isTextLayout(value: unknown): value is TextLayout {
  if (typeof value !== "object" || value === null) return false;
  const { head, slices } = value as Record<string, unknown>;
  return (
    Number.isSafeInteger(head) &&
    (head as number) > 0 &&
    Array.isArray(slices) &&
    slices.every((n) => Number.isSafeInteger(n) && n > 0)
  );
}
