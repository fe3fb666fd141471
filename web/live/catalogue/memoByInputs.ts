// Derived sets of the catalogue page, each kept under a key until one of its inputs changes:
// over 150,000 films a recomputation per render would cost whole frames.

interface MemoSlot {
  inputs: readonly unknown[];
  value: unknown;
}

const memoSlots = new Map<string, MemoSlot>();

function sameInputs(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) return false;
  return true;
}

export function memoByInputs<T>(key: string, inputs: readonly unknown[], compute: () => T): T {
  const slot = memoSlots.get(key);
  if (slot && sameInputs(slot.inputs, inputs)) return slot.value as T;
  const value = compute();
  memoSlots.set(key, { inputs, value });
  return value;
}

/** Leaving the page lets go of its lists. */
export function forgetMemoSlots(): void {
  memoSlots.clear();
}
