// Text-keyed caches that are emptied whole once full: no eviction order to
// keep, and a full clear costs nothing on the hot path.

/** Stores `value` under `key`, first emptying `map` when it already holds `limit` entries. */
export function boundedSet<K, V>(map: Map<K, V>, limit: number, key: K, value: V): V {
  if (map.size >= limit) map.clear();
  map.set(key, value);
  return value;
}
