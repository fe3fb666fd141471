// Readers of the category and item lists. The live and film readers work in
// place (the catalogue job runs them on hundreds of thousands of entries);
// the series readers build new records.
import type { Category, LiveStream, Movie, Series } from "../types";
import { count, finiteNumberText, isObject, text, type Json } from "./values";

/** Drops the elements that are not objects, in place, keeping the order. */
function keepObjects(items: unknown[]): Json[] {
  let kept = 0;
  for (let i = 0; i < items.length; i++) {
    const item = items[i];
    if (isObject(item)) items[kept++] = item;
  }
  items.length = kept;
  return items as Json[];
}

/** Live and film categories: ids and names become text; nothing else changes. */
export function normalizeCategories(categories: unknown[]): Category[] {
  for (const entry of keepObjects(categories)) {
    const id = entry.category_id;
    if (typeof id !== "string")
      entry.category_id = finiteNumberText(id) ?? (id == null ? "" : String(id));
    if (typeof entry.category_name !== "string")
      entry.category_name = finiteNumberText(entry.category_name) ?? "";
  }
  return categories as Category[];
}

function firstOf(value: unknown): unknown {
  return Array.isArray(value) && value.length > 0 ? value[0] : undefined;
}

/** Whether it had to change the field. */
function numberToText(entry: Json, field: string): boolean {
  const value = entry[field];
  if (typeof value !== "number") return false;
  if (Number.isFinite(value)) entry[field] = String(value);
  else delete entry[field];
  return true;
}

/** Live channels and films, in place. */
export function normalizeStreams<T extends LiveStream | Movie = LiveStream>(items: unknown[]): T[] {
  normalizeStreamsInPlace(items);
  return items as T[];
}

/** `normalizeStreams`, telling whether the list was already normal (nothing changed). */
export function normalizeStreamsInPlace(items: unknown[]): boolean {
  const length = items.length;
  let changed = false;
  for (const entry of keepObjects(items)) {
    if (typeof entry.stream_id === "string") {
      const id = count(entry.stream_id);
      if (id !== undefined) {
        entry.stream_id = id;
        changed = true;
      }
    }
    if (typeof entry.name !== "string") {
      entry.name = finiteNumberText(entry.name) ?? "";
      changed = true;
    }
    if (typeof entry.category_id !== "string") {
      const first = firstOf(entry.category_ids);
      const id =
        finiteNumberText(entry.category_id) ??
        finiteNumberText(first) ??
        (typeof first === "string" ? first : undefined);
      if (id !== undefined) {
        entry.category_id = id;
        changed = true;
      }
    }
    if (numberToText(entry, "tmdb")) changed = true;
    if (numberToText(entry, "tmdb_id")) changed = true;
  }
  return !changed && items.length === length;
}

/** Series categories: valid, trimmed, first of each id only. */
export function parseSeriesCategories(list: unknown[]): Category[] {
  const out: Category[] = [];
  const seen = new Set<number>();
  for (const entry of list) {
    if (!isObject(entry)) continue;
    const id = count(entry.category_id);
    const name = typeof entry.category_name === "string" ? entry.category_name.trim() : "";
    if (id === undefined || name === "" || seen.has(id)) continue;
    seen.add(id);
    out.push({
      category_id: String(id),
      category_name: name,
      parent_id: count(entry.parent_id) ?? 0,
    });
  }
  return out;
}

function numberOrText(value: unknown): string | undefined {
  return typeof value === "number" ? String(value) : text(value);
}

function idText(value: unknown): string | undefined {
  const s = finiteNumberText(value) ?? text(value);
  return s === "" ? undefined : s;
}

function primitiveText(value: unknown): string | undefined {
  if (value === null || value === undefined || typeof value === "object") return undefined;
  return String(value);
}

function set<K extends keyof Series>(series: Series, field: K, value: Series[K] | undefined): void {
  if (value !== undefined) series[field] = value;
}

/** The series list as new records; `num` keeps the server's positions. */
export function parseSeriesList(list: unknown[]): Series[] {
  const out: Series[] = [];
  seriesListReader()(list, out);
  return out;
}

/**
 * `parseSeriesList` over a list that comes in pieces: each call reads the next piece into
 * `out`, positions and the ids already seen carried over.
 */
export function seriesListReader(): (piece: readonly unknown[], out: Series[]) => void {
  const seen = new Set<number>();
  let position = 0;
  return (piece, out) => {
    for (let i = 0; i < piece.length; i++) {
      const p = position++;
      const entry = piece[i];
      if (!isObject(entry)) continue;
      const id = count(entry.series_id);
      const name = numberOrText(entry.name)?.trim();
      if (id === undefined || !name || seen.has(id)) continue;
      seen.add(id);
      const series: Series = { num: p + 1, series_id: id, name };
      set(series, "cover", text(entry.cover));
      set(series, "plot", text(entry.plot));
      set(series, "cast", text(entry.cast));
      set(series, "director", text(entry.director));
      set(series, "genre", text(entry.genre));
      set(series, "releaseDate", text(entry.releaseDate) ?? text(entry.release_date));
      set(series, "tmdb", idText(entry.tmdb) ?? idText(entry.tmdb_id));
      set(series, "year", idText(entry.year));
      set(series, "last_modified", numberOrText(entry.last_modified));
      set(series, "rating", primitiveText(entry.rating));
      const category = entry.category_id != null ? entry.category_id : firstOf(entry.category_ids);
      set(series, "category_id", primitiveText(category));
      out.push(series);
    }
  };
}
