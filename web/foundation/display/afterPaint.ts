// Work that must not hold up the frame being prepared.

/** Runs `work` once the frame being prepared has been drawn; at once where nothing draws. */
export function afterPaint(work: () => void): void {
  if (typeof requestAnimationFrame !== "function") work();
  else requestAnimationFrame(() => setTimeout(work, 0));
}
