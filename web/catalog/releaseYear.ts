// When an item came out and when the provider added it: the keys of the
// "added" and "release" orders and of the year filter.

import { isSeriesItem, numberField, type CatalogItem } from "./sortingItem";
import { listTitles } from "./sortingTitles";
import { stripTitleTags } from "./titleDisplay";
import { parseTitle } from "./titleTags";

/** Added times are capped so that the year always dominates the release key. */
const MAX_ADDED_SECONDS = 9_999_999_999;
const YEAR_FACTOR = 10_000_000_000;
// Above this an added value can only be milliseconds (year 5138 in seconds).
const MILLISECONDS_FROM = 100_000_000_000;

/** Seconds since the epoch the item was added (`last_modified` for a series), or undefined. */
export function addedTime(item: CatalogItem): number | undefined {
  const value = numberField(isSeriesItem(item) ? item.last_modified : item.added);
  if (!Number.isFinite(value) || value <= 0) return undefined;
  return value > MILLISECONDS_FROM ? Math.floor(value / 1000) : value;
}

const localYear = (ms: number) => new Date(ms).getFullYear();

const yearStarts = new Map<number, number>();

/** Seconds since the epoch at the start of a local calendar year. */
function startOfYear(year: number): number {
  let start = yearStarts.get(year);
  if (start === undefined) {
    const date = new Date(0);
    date.setFullYear(year, 0, 1);
    date.setHours(0, 0, 0, 0);
    start = date.getTime() / 1000;
    if (yearStarts.size < 1000) yearStarts.set(year, start);
  }
  return start;
}

const FIELD_YEAR = /^\s*((?:19|20)\d\d)(?!\d)/;
const WORD_YEAR = /(?<![\p{L}\p{N}_])(?:19|20)\d\d(?![\p{L}\p{N}_])/u;
const BRACKETED_YEAR = /\(\s*((?:19|20)\d\d)\s*\)/;
const TRAILING_YEAR = /[-|]\s*((?:19|20)\d\d)\s*$/;
const DATE_FIELDS = ["year", "releaseDate", "release_date", "releasedate"] as const;

function fieldText(value: unknown): string | undefined {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return undefined;
}

/** The year the date fields or the name give, before any check; undefined for none. */
function candidateYear(item: CatalogItem, name: string): number | undefined {
  for (const field of DATE_FIELDS) {
    const text = fieldText(item[field]);
    const m = text === undefined ? null : FIELD_YEAR.exec(text);
    // The first field with a year decides, even when that year is refused.
    if (m) return Number(m[1]);
  }
  if (!WORD_YEAR.test(name)) return undefined;
  const found = BRACKETED_YEAR.exec(name) ?? TRAILING_YEAR.exec(name);
  return found ? Number(found[1]) : parseTitle(name).year;
}

type TitleOf = (index: number) => string;

/**
 * The release year, or undefined. A year counts when it is at most next year, at most the
 * year after the item was added, and not the whole title (a film named *1917* is not from 1917).
 */
function releaseYearWithin(
  item: CatalogItem,
  thisYear: number,
  titleOf: TitleOf | undefined,
  index: number,
): number | undefined {
  const name = typeof item.name === "string" ? item.name : "";
  const year = candidateYear(item, name);
  if (year === undefined || year > thisYear + 1) return undefined;
  const added = addedTime(item);
  if (added !== undefined && added < startOfYear(year - 1)) return undefined;
  const digits = String(year);
  if (name.includes(digits)) {
    const title = titleOf
      ? titleOf(index)
      : stripTitleTags(name, isSeriesItem(item) ? "series" : "movie");
    if (title === digits) return undefined;
  }
  return year;
}

export function releaseYear(item: CatalogItem, nowMs: number = Date.now()): number | undefined {
  return releaseYearWithin(item, localYear(nowMs), undefined, 0);
}

interface ListYears {
  thisYear: number;
  years: Float64Array;
  /** `releaseKeyOf` each item's year and added time; NaN for none. */
  keys: Float64Array;
}

const yearCache = new WeakMap<readonly CatalogItem[], ListYears>();

function readYear(list: readonly CatalogItem[], read: ListYears, titles: TitleOf, i: number): void {
  const year = releaseYearWithin(list[i], read.thisYear, titles, i);
  read.years[i] = year ?? NaN;
  read.keys[i] = releaseKeyOf(year, addedTime(list[i])) ?? NaN;
}

const emptyYears = (length: number, thisYear: number): ListYears => ({
  thisYear,
  years: new Float64Array(length),
  keys: new Float64Array(length),
});

function listYears(list: readonly CatalogItem[], nowMs: number): ListYears {
  const thisYear = localYear(nowMs);
  const hit = yearCache.get(list);
  if (hit && hit.thisYear === thisYear) return hit;
  const read = emptyYears(list.length, thisYear);
  const titles = listTitles(list);
  for (let i = 0; i < list.length; i++) readYear(list, read, titles, i);
  yearCache.set(list, read);
  return read;
}

/** `releaseYear` of every item of the list (NaN for none), computed once per list object and year. */
export function releaseYearsOf(
  list: readonly CatalogItem[],
  nowMs: number = Date.now(),
): Float64Array {
  return listYears(list, nowMs).years;
}

/** `releaseSortKey` of every item of the list (NaN for none), read with its years. */
export function releaseKeysOf(
  list: readonly CatalogItem[],
  nowMs: number = Date.now(),
): Float64Array {
  return listYears(list, nowMs).keys;
}

/** Whether `releaseYearsOf(list, nowMs)` is known already, so costs nothing. */
export function releaseYearsKnown(list: readonly CatalogItem[], nowMs: number = Date.now()) {
  return yearCache.get(list)?.thisYear === localYear(nowMs);
}

/** Work between two pauses of `releaseYearsInSlices`, in ms: well within a frame. */
const SLICE_MS = 8;

/**
 * `releaseYearsOf` a slice at a time with `pause` between, for a list too long to read in one
 * task; resolves once the years are known, or early once `stopped()` says so.
 */
export async function releaseYearsInSlices(
  list: readonly CatalogItem[],
  nowMs: number,
  stopped: () => boolean,
  pause: () => Promise<void> = () => new Promise((resolve) => setTimeout(resolve, 0)),
): Promise<void> {
  if (releaseYearsKnown(list, nowMs)) return;
  const read = emptyYears(list.length, localYear(nowMs));
  const titles = listTitles(list);
  let until = performance.now() + SLICE_MS;
  for (let i = 0; i < list.length; i++) {
    readYear(list, read, titles, i);
    if ((i & 63) === 63 && performance.now() >= until) {
      await pause();
      if (stopped()) return;
      until = performance.now() + SLICE_MS;
    }
  }
  yearCache.set(list, read);
}

/** Release year then added time in one number (newest is largest); the added time alone without a year. */
export function releaseKeyOf(
  year: number | undefined,
  added: number | undefined,
): number | undefined {
  if (year === undefined) return added === undefined || added <= 0 ? undefined : added;
  return year * YEAR_FACTOR + Math.min(added ?? 0, MAX_ADDED_SECONDS);
}

export function releaseSortKey(
  item: CatalogItem,
  year: number | undefined = releaseYear(item),
): number | undefined {
  return releaseKeyOf(year, addedTime(item));
}

/** The release key of a moment given in milliseconds, for things that have a date but no item. */
export function releaseSortKeyOfDate(ms: number): number {
  return localYear(ms) * YEAR_FACTOR + Math.min(Math.floor(ms / 1000), MAX_ADDED_SECONDS);
}
