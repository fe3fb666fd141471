// The version a viewer chose for a work, kept under the work's version key.
// Maps come from saved files and other devices: everything is validated,
// nothing throws, and a map past its limits loses its oldest entries.

export interface RememberedVersion {
  /** `stream_id` of the film or `series_id` of the series. */
  id: number;
  /** `versionTagsKey` of the chosen version. */
  tags: string;
  /** Milliseconds since the epoch. */
  at: number;
}

/** Version key → choice, in insertion order, oldest first. */
export type RememberedVersions = Record<string, RememberedVersion>;

type RememberedSyncName = "films" | "series";

const REMEMBERED_VERSIONS_MAX = 200;
export const REMEMBERED_VERSIONS_BYTES = 11_000;

const KEY = /^(?:t:\d{1,9}|n:[^|]{1,100}\|(?:19|20)\d\d)$/;
const TAGS = /^[0-4](?:\.(?:hdr|dv))?(?:\.(?:fr|vostfr|multi|vo|de|it|en))?$/;

export function isRememberedVersionKey(key: unknown): key is string {
  return typeof key === "string" && KEY.test(key);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function parseRememberedEntry(value: unknown): RememberedVersion | undefined {
  if (!isPlainObject(value)) return undefined;
  const { id, tags, at } = value;
  if (typeof id !== "number" || !Number.isSafeInteger(id) || id < 0) return undefined;
  if (typeof tags !== "string" || !TAGS.test(tags)) return undefined;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return undefined;
  return { id, tags, at };
}

/** UTF-8 length of the text written as a JSON string, quotes included. */
export function jsonStringSize(text: string): number {
  let size = 2;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 32) size += 6;
    else if (c === 34 || c === 92) size += 2;
    else if (c < 128) size += 1;
    else if (c < 2048) size += 2;
    else if (c >= 0xd800 && c <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        size += 4;
        i++;
      } else size += 6;
    } else if (c >= 0xdc00 && c <= 0xdfff) size += 6;
    else size += 3;
  }
  return size;
}

/** Size of one entry in the sync form: key, brackets, commas, quotes and numbers. */
function entrySize(key: string, entry: RememberedVersion): number {
  return (
    jsonStringSize(key) + entry.tags.length + String(entry.id).length + String(entry.at).length + 8
  );
}

export function trimRememberedVersions(map: RememberedVersions): RememberedVersions {
  const entries = Object.entries(map).sort(([ka, a], [kb, b]) =>
    b.at !== a.at ? b.at - a.at : ka < kb ? -1 : ka > kb ? 1 : 0,
  );
  const kept: [string, RememberedVersion][] = [];
  let total = 0;
  for (const [key, entry] of entries) {
    if (kept.length >= REMEMBERED_VERSIONS_MAX) break;
    total += entrySize(key, entry);
    if (total > REMEMBERED_VERSIONS_BYTES) break;
    kept.push([key, entry]);
  }
  const out: RememberedVersions = {};
  for (let i = kept.length - 1; i >= 0; i--) out[kept[i][0]] = kept[i][1];
  return out;
}

/** A valid, trimmed map from anything read back; an empty map for what is no plain object. */
export function parseRememberedVersions(value: unknown): RememberedVersions {
  if (!isPlainObject(value)) return {};
  const out: RememberedVersions = {};
  for (const key of Object.keys(value)) {
    if (!isRememberedVersionKey(key)) continue;
    const entry = parseRememberedEntry(value[key]);
    if (entry) out[key] = entry;
  }
  return trimRememberedVersions(out);
}

function theirsWins(ours: RememberedVersion, theirs: RememberedVersion): boolean {
  if (theirs.at !== ours.at) return theirs.at > ours.at;
  if (theirs.id !== ours.id) return theirs.id > ours.id;
  return theirs.tags > ours.tags;
}

/** Newer choice per key; ties broken by id, then tags, so both directions agree. */
export function mergeRememberedVersions(
  ours: RememberedVersions,
  theirs: RememberedVersions,
): RememberedVersions {
  const out: RememberedVersions = { ...ours };
  for (const key of Object.keys(theirs)) {
    const mine = Object.hasOwn(out, key) ? out[key] : undefined;
    if (!mine || theirsWins(mine, theirs[key])) out[key] = theirs[key];
  }
  return trimRememberedVersions(out);
}

export function latestRememberedAt(map: RememberedVersions): number {
  let latest = 0;
  for (const key of Object.keys(map)) if (map[key].at > latest) latest = map[key].at;
  return latest;
}

/**
 * Records a choice: the key's old entry goes, the new one is appended with a
 * time later than the one it replaces even if the clock went back. An invalid
 * key or entry leaves the map as it is (same object).
 */
export function rememberVersion(
  map: RememberedVersions,
  key: string,
  id: number,
  tags: string,
  now: number,
): RememberedVersions {
  if (!isRememberedVersionKey(key)) return map;
  const previous = Object.hasOwn(map, key) ? map[key] : undefined;
  const entry = parseRememberedEntry({
    id,
    tags,
    at: Math.max(now, previous ? previous.at + 1 : 0),
  });
  if (!entry) return map;
  const out: RememberedVersions = {};
  for (const k of Object.keys(map)) if (k !== key) out[k] = map[k];
  out[key] = entry;
  return trimRememberedVersions(out);
}

export function rememberedVersionsToSync(
  map: RememberedVersions,
  name: RememberedSyncName = "films",
): Record<string, Record<string, [number, string, number]>> {
  const body: Record<string, [number, string, number]> = {};
  for (const key of Object.keys(map)) body[key] = [map[key].id, map[key].tags, map[key].at];
  return { [name]: body };
}

export function rememberedVersionsFromSync(
  form: unknown,
  name: RememberedSyncName = "films",
): RememberedVersions | undefined {
  if (!isPlainObject(form) || !Object.hasOwn(form, name)) return undefined;
  const body = form[name];
  if (!isPlainObject(body)) return undefined;
  const entries: Record<string, unknown> = {};
  for (const key of Object.keys(body)) {
    const value = body[key];
    if (isRememberedVersionKey(key) && Array.isArray(value))
      entries[key] = { id: value[0], tags: value[1], at: value[2] };
  }
  return parseRememberedVersions(entries);
}
