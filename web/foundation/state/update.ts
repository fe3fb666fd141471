// Identity-preserving updates: an update that changes nothing gives back the state itself,
// so zustand calls no subscriber.

export function changed<S extends object>(state: S, patch: Partial<S>): S | Partial<S> {
  for (const key of Object.keys(patch) as (keyof S)[]) {
    if (!Object.is(patch[key], state[key])) return patch;
  }
  return state;
}

/** The previous list when the new one holds the same items in the same order. */
export function keepIfSame<T>(previous: T[], next: T[]): T[] {
  if (previous === next) return previous;
  if (previous.length !== next.length) return next;
  for (let i = 0; i < next.length; i++) if (previous[i] !== next[i]) return next;
  return previous;
}

/** A copy of the map without the keys that begin with the prefix; the map itself when none does. */
export function withoutPrefix<V>(map: Record<string, V>, prefix: string): Record<string, V> {
  let out: Record<string, V> | undefined;
  for (const key of Object.keys(map)) {
    if (!key.startsWith(prefix)) continue;
    out ??= { ...map };
    delete out[key];
  }
  return out ?? map;
}

export function withoutKey<V>(map: Record<string, V>, key: string): Record<string, V> {
  if (!Object.hasOwn(map, key)) return map;
  const out = { ...map };
  delete out[key];
  return out;
}
