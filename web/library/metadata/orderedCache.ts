// Insertion-ordered maps with a size cap: the oldest inserted key goes first.

/** Stores `value` as the newest entry; an existing key moves to newest. */
export function setNewest<K, V>(map: Map<K, V>, limit: number, key: K, value: V): void {
  map.delete(key);
  while (map.size >= limit) {
    const oldest = map.keys().next();
    if (oldest.done) break;
    map.delete(oldest.value);
  }
  map.set(key, value);
}
