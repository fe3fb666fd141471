// Fault switches. The same set is given programmatically, on the command
// line (--fault), in a query (fault=...) or as a path prefix
// (/fault/<spec>/player_api.php...), which lets a client that only knows a
// base address meet any of them.
//
// Spec text: comma-separated items, e.g. "status=503", "stall", "stall=4096", "hold=4096"
// (stalls after that many bytes, but a shorter body ends),
// "reset", "reset=100", "truncate", "invalid-json", "trickle=20",
// "trickle-bytes=64", "no-length", "delay=500", "action=get_live_streams",
// "stream=12" (only requests of that stream_id), and two for guide answers:
// "broken-guide" (shuffled, junk and bad times) and "no-listings" (no
// epg_listings array).
// "refuse" answers player_api.php as a server that refuses the account (auth 0);
// "refuse=Expired" (or Disabled, Banned, …) with auth 1 and that status.

const NUMERIC = new Set([
  "status",
  "stall",
  "hold",
  "reset",
  "trickle",
  "trickle-bytes",
  "delay",
  "stream",
]);
const FLAGS = new Set([
  "stall",
  "reset",
  "truncate",
  "invalid-json",
  "no-length",
  "broken-guide",
  "no-listings",
]);
/** What a record applies to, not what it does. */
const SCOPES = new Set(["actions", "stream"]);

const CAMEL = {
  "invalid-json": "invalidJson",
  "no-length": "noLength",
  "trickle-bytes": "trickleBytes",
  "broken-guide": "brokenGuide",
  "no-listings": "noListings",
};

/** Parses a spec text into a fault record; unknown items are an error. */
export function parseFaults(spec) {
  const faults = {};
  if (!spec) return faults;
  for (const raw of String(spec).split(",")) {
    const item = raw.trim();
    if (!item) continue;
    const eq = item.indexOf("=");
    const name = eq < 0 ? item : item.slice(0, eq);
    const value = eq < 0 ? undefined : item.slice(eq + 1);
    const key = CAMEL[name] ?? name;
    if (name === "refuse") {
      if (value !== undefined && !/^[A-Za-z]+$/.test(value))
        throw new Error(`unknown fault "${item}"`);
      faults.refuse = value ?? true;
    } else if (name === "action") {
      faults.actions = [...(faults.actions ?? []), ...value.split("|")];
    } else if (value === undefined && FLAGS.has(name)) {
      faults[key] = true;
    } else if (value !== undefined && NUMERIC.has(name) && /^[0-9]+$/.test(value)) {
      faults[key] = Number(value);
    } else {
      throw new Error(`unknown fault "${item}"`);
    }
  }
  if (faults.status !== undefined && (faults.status < 100 || faults.status > 999)) {
    throw new Error(`bad status ${faults.status}`);
  }
  return faults;
}

/** Merges fault records; later ones win. Scoped records apply only to their actions and stream. */
export function effectiveFaults(records, action, streamId) {
  const out = {};
  for (const record of records) {
    if (!record) continue;
    if (record.actions && !record.actions.includes(action ?? "")) continue;
    if (record.stream !== undefined && String(record.stream) !== String(streamId ?? "")) continue;
    for (const [key, value] of Object.entries(record)) if (!SCOPES.has(key)) out[key] = value;
  }
  return out;
}

export function hasFaults(faults) {
  return Object.keys(faults).length > 0;
}
