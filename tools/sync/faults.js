// The service's fault switches: those of the loopback provider (tools/provider/faults.js),
// scoped by operation ("action=push"), plus two of its own:
//   "nth=N"  only the N-th request of that operation (counted from 1)
//   "drop"   carry the request out (a push is stored), then reset the connection unanswered
import { effectiveFaults, parseFaults } from "../provider/faults.js";

/** A spec text, a record or a list of either -> a list of records. */
export function syncFaults(value) {
  if (value === null || value === undefined) return [];
  if (Array.isArray(value)) return value.flatMap(syncFaults);
  if (typeof value !== "string") return [value];
  const own = {};
  const rest = [];
  for (const raw of value.split(",")) {
    const item = raw.trim();
    if (item === "drop") own.drop = true;
    else if (/^nth=[0-9]+$/.test(item)) own.nth = Number(item.slice(4));
    else if (item.startsWith("nth=")) throw new Error(`unknown fault "${item}"`);
    else rest.push(item);
  }
  return [{ ...parseFaults(rest.join(",")), ...own }];
}

/** The faults of the `count`-th request of operation `key`. */
export function faultsFor(records, key, count) {
  const due = records.filter((record) => record.nth === undefined || record.nth === count);
  const { nth: _nth, ...faults } = effectiveFaults(due, key);
  return faults;
}
