// The version groups of a saved copy, kept beside it: a restart can then show the copy without
// parsing and grouping its items again. They name the hash of the copy they were made for, and
// are taken only when the copy read back has that hash and their arrays fit its items.
import { SLICE_SIZE, UNREADABLE_COPY, VERSION_LANGUAGES } from "./constants";
import type { CatalogKind, ParcelGroups } from "./types";
import { isObject } from "../xtream/values";
import { toWire } from "./wireText";
import { PREPARED_SORTS, type ListOrders } from "../sorting";

const unreadable = () => new Error(UNREADABLE_COPY);

/**
 * The groups as one JSON text in wire form: the arrays as lists of numbers, the keys and
 * titles as the lists of their slices, the orders with the year and locale they hold for.
 */
export function savedGroupsText(
  groups: ParcelGroups,
  copyHash: string,
  count: number,
): Uint8Array<ArrayBuffer> {
  const numbers = (array: ArrayLike<number>) => `[${Array.prototype.join.call(array, ",")}]`;
  let text =
    `{"copy":${JSON.stringify(copyHash)},"count":${count}` +
    `,"group":${numbers(groups.group)},"quality":${numbers(groups.quality)}` +
    `,"hdr":${numbers(groups.hdr)},"language":${numbers(groups.language)}`;
  if (groups.years) text += `,"years":${numbers(groups.years)}`;
  text += `,"keys":[${groups.keys.join(",")}]`;
  if (groups.titles) text += `,"titles":[${groups.titles.join(",")}]`;
  const { orders } = groups;
  if (orders) {
    text += `,"orders":{"year":${orders.year},"locale":${JSON.stringify(orders.locale)}`;
    for (const order of PREPARED_SORTS) text += `,"${order}":${numbers(orders[order])}`;
    text += "}";
  }
  return toWire(text + "}");
}

/** A list of `count` whole numbers from `min` to `max`, as the typed array given. */
function numbersOf<T extends Int32Array | Uint8Array | Uint16Array>(
  value: unknown,
  count: number,
  min: number,
  max: number,
  make: (length: number) => T,
): T {
  if (!Array.isArray(value) || value.length !== count) throw unreadable();
  const out = make(count);
  for (let i = 0; i < count; i++) {
    const n: unknown = value[i];
    if (typeof n !== "number" || !Number.isInteger(n) || n < min || n > max) throw unreadable();
    out[i] = n;
  }
  return out;
}

/** Saved orders of `count` items: each a permutation of their positions. */
function ordersOf(value: unknown, count: number): ListOrders {
  if (!isObject(value)) throw unreadable();
  const { year, locale } = value;
  if (typeof year !== "number" || !Number.isInteger(year) || typeof locale !== "string")
    throw unreadable();
  const orders = { year, locale } as ListOrders;
  const seen = new Uint8Array(count);
  for (const order of PREPARED_SORTS) {
    const positions = numbersOf(value[order], count, 0, count - 1, (n) => new Int32Array(n));
    seen.fill(0);
    for (const at of positions) {
      if (seen[at]) throw unreadable();
      seen[at] = 1;
    }
    orders[order] = positions;
  }
  return orders;
}

/** The texts of a list of slices, cut again into JSON array texts of up to SLICE_SIZE. */
function textsOf(value: unknown): { texts: string[]; count: number } {
  if (!Array.isArray(value)) throw unreadable();
  const all: string[] = [];
  for (const slice of value) {
    if (!Array.isArray(slice)) throw unreadable();
    for (const text of slice) {
      if (typeof text !== "string") throw unreadable();
      all.push(text);
    }
  }
  const texts: string[] = [];
  for (let start = 0; start < all.length; start += SLICE_SIZE)
    texts.push(JSON.stringify(all.slice(start, start + SLICE_SIZE)));
  return { texts, count: all.length };
}

/**
 * The saved groups of the copy whose hash is `copyHash` (none for an empty series list); fails
 * as an unreadable copy when they were made for another copy or do not hold together.
 */
export function readSavedGroups(
  text: string,
  kind: Exclude<CatalogKind, "live">,
  copyHash: string,
): ParcelGroups | undefined {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw unreadable();
  }
  if (!isObject(value) || value.copy !== copyHash) throw unreadable();
  const count = value.count;
  if (typeof count !== "number" || !Number.isSafeInteger(count) || count < 0) throw unreadable();
  if (kind === "series" && count === 0) return undefined;
  const keys = textsOf(value.keys);
  const groups: ParcelGroups = {
    group: numbersOf(value.group, count, -1, keys.count - 1, (n) => new Int32Array(n)),
    quality: numbersOf(value.quality, count, 0, 4, (n) => new Uint8Array(n)),
    hdr: numbersOf(value.hdr, count, 0, 2, (n) => new Uint8Array(n)),
    language: numbersOf(
      value.language,
      count,
      0,
      VERSION_LANGUAGES.length,
      (n) => new Uint8Array(n),
    ),
    keys: keys.texts,
  };
  if (kind === "movies") {
    groups.years = numbersOf(value.years, count, 0, 0xffff, (n) => new Uint16Array(n));
    const titles = textsOf(value.titles);
    if (titles.count !== count) throw unreadable();
    groups.titles = titles.texts;
  }
  // Older copies were saved without them.
  if (value.orders !== undefined) groups.orders = ordersOf(value.orders, count);
  return groups;
}
