// The small per-subscription copy of what the home shelves need, so the screen is full at
// once after a start. Everything read back is untrusted: rules per field, credentials removed.
import { redactCredentials, type CredentialOwner } from "../../catalog/cache/redact";
import { ratingOutOf10 } from "../../catalog/sortingRatings";
import { yearOf } from "../../catalog/titleYears";
import type { LiveStream, Movie, Series } from "../../catalog/types";

export const HOME_SNAPSHOT_VERSION = 1;
export const HOME_SNAPSHOT_MAX_ITEMS = 400;
export const HOME_PLOT_MAX = 300;
export const HOME_RECENT_MAX = 20;

const NAME_MAX = 500;
const ADDRESS_MAX = 1000;
const GENRE_MAX = 80;
const CATEGORY_MAX = 80;
const CATEGORY_NAME_MAX = 200;

export type SnapshotKind = "live" | "movie" | "series";
export type ArtSource = "tmdb" | "provider";

export interface SnapshotItem {
  kind: SnapshotKind;
  id: number;
  name: string;
  at: number;
  image?: string;
  backdrop?: string;
  backdropFrom?: ArtSource;
  plot?: string;
  plotFrom?: ArtSource;
  rating?: number;
  genre?: string;
  genreFrom?: ArtSource;
  category?: string;
  ext?: string;
  year?: string;
  num?: number;
  archive?: number;
}

export interface SnapshotCategories {
  live: Record<string, string>;
  movies: Record<string, string>;
  series: Record<string, string>;
}

export interface HomeSnapshot {
  items: Record<string, SnapshotItem>;
  categories: SnapshotCategories;
  newest?: string;
  recent?: { movies: string[]; series: string[] };
}

/** Art of a card as the snapshot keeps it. */
export interface SnapshotArt {
  backdrop?: string;
  backdropFrom?: ArtSource;
  plot?: string;
  plotFrom?: ArtSource;
  genres?: string;
  genresFrom?: ArtSource;
}

export function emptySnapshot(): HomeSnapshot {
  return { items: {}, categories: { live: {}, movies: {}, series: {} } };
}

export function snapshotKey(kind: SnapshotKind, id: number | string): string {
  return `${kind}:${id}`;
}

const CATEGORY_KINDS = ["live", "movies", "series"] as const;
const KIND_OF_CATEGORIES = { live: "live", movies: "movie", series: "series" } as const;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Sets an own entry, also for a key such as "__proto__". */
function setOwn<T>(target: Record<string, T>, key: string, value: T): void {
  Object.defineProperty(target, key, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

const trimmed = (value: unknown) => (typeof value === "string" ? value.trim() : "");

function address(value: unknown): string | undefined {
  const text = trimmed(value);
  return text.length <= ADDRESS_MAX && /^https?:\/\//i.test(text) ? text : undefined;
}

function source(value: unknown): ArtSource | undefined {
  return value === "tmdb" || value === "provider" ? value : undefined;
}

function cut(value: unknown, max: number): string | undefined {
  const text = trimmed(value);
  return text ? text.slice(0, max) : undefined;
}

const isSafeInteger = (value: unknown): value is number => Number.isSafeInteger(value);

/** The item when it passes the required rules, with only the fields that pass theirs. */
export function sanitiseItem(value: unknown): SnapshotItem | undefined {
  if (!isObject(value)) return undefined;
  const { kind, id } = value;
  if (kind !== "live" && kind !== "movie" && kind !== "series") return undefined;
  if (!isSafeInteger(id)) return undefined;
  const name = cut(value.name, NAME_MAX);
  if (!name) return undefined;
  const at = typeof value.at === "number" && Number.isFinite(value.at) ? value.at : 0;
  const item: SnapshotItem = { kind, id, name, at };
  const image = address(value.image);
  if (image) item.image = image;
  const backdrop = address(value.backdrop);
  const backdropFrom = source(value.backdropFrom);
  if (backdrop && backdropFrom) Object.assign(item, { backdrop, backdropFrom });
  const plot = cut(value.plot, HOME_PLOT_MAX);
  const plotFrom = source(value.plotFrom);
  if (plot && plotFrom) Object.assign(item, { plot, plotFrom });
  const rating = value.rating;
  if (typeof rating === "number" && rating > 0 && rating <= 10)
    item.rating = Math.round(rating * 10) / 10;
  const genre = cut(value.genre, GENRE_MAX);
  const genreFrom = source(value.genreFrom);
  if (genre && genreFrom) Object.assign(item, { genre, genreFrom });
  const category = trimmed(value.category);
  if (category && category.length <= CATEGORY_MAX) item.category = category;
  if (typeof value.ext === "string" && /^[a-z0-9]{1,8}$/i.test(value.ext)) item.ext = value.ext;
  if (typeof value.year === "string" && /^[0-9]{4}$/.test(value.year)) item.year = value.year;
  if (isSafeInteger(value.num)) item.num = value.num;
  if (isSafeInteger(value.archive)) item.archive = value.archive;
  return item;
}

function sanitiseCategories(value: unknown): SnapshotCategories {
  const out: SnapshotCategories = { live: {}, movies: {}, series: {} };
  if (!isObject(value)) return out;
  for (const kind of CATEGORY_KINDS) {
    const names = value[kind];
    if (!isObject(names)) continue;
    for (const id of Object.keys(names)) {
      const name = cut(names[id], CATEGORY_NAME_MAX);
      if (id.length <= CATEGORY_MAX && name) setOwn(out[kind], id, name);
    }
  }
  return out;
}

function recentList(value: unknown, items: HomeSnapshot["items"], kind: SnapshotKind): string[] {
  const out: string[] = [];
  if (!Array.isArray(value)) return out;
  for (const key of value) {
    if (out.length >= HOME_RECENT_MAX) break;
    if (typeof key !== "string" || out.includes(key)) continue;
    if (Object.hasOwn(items, key) && items[key].kind === kind) out.push(key);
  }
  return out;
}

/** Newest and recent lists kept only where they name items of the snapshot. */
function withLists(
  items: HomeSnapshot["items"],
  categories: SnapshotCategories,
  newest: unknown,
  recent: unknown,
): HomeSnapshot {
  const snapshot: HomeSnapshot = { items, categories };
  if (typeof newest === "string" && Object.hasOwn(items, newest)) snapshot.newest = newest;
  if (isObject(recent)) {
    snapshot.recent = {
      movies: recentList(recent.movies, items, "movie"),
      series: recentList(recent.series, items, "series"),
    };
  }
  return snapshot;
}

/** The valid part of a value read back; credentials of the subscription removed first. */
export function sanitiseSnapshot(value: unknown, subscription?: CredentialOwner): HomeSnapshot {
  const raw = subscription ? redactCredentials(value, subscription) : value;
  if (!isObject(raw)) return emptySnapshot();
  const items: HomeSnapshot["items"] = {};
  if (isObject(raw.items)) {
    for (const stored of Object.values(raw.items)) {
      const item = sanitiseItem(stored);
      // Under the key the item itself names, whatever key it was stored under.
      if (item) items[snapshotKey(item.kind, item.id)] = item;
    }
  }
  return withLists(items, sanitiseCategories(raw.categories), raw.newest, raw.recent);
}

/** The newest items by `at`, with the categories and lists that still name them. */
export function trimSnapshot(snapshot: HomeSnapshot): HomeSnapshot {
  const kept = Object.values(snapshot.items)
    .sort((a, b) => b.at - a.at)
    .slice(0, HOME_SNAPSHOT_MAX_ITEMS);
  const items: HomeSnapshot["items"] = {};
  const used = { live: new Set<string>(), movie: new Set<string>(), series: new Set<string>() };
  for (const item of kept) {
    items[snapshotKey(item.kind, item.id)] = item;
    if (item.category !== undefined) used[item.kind].add(item.category);
  }
  const categories: SnapshotCategories = { live: {}, movies: {}, series: {} };
  for (const kind of CATEGORY_KINDS) {
    const names = snapshot.categories[kind];
    for (const id of Object.keys(names))
      if (used[KIND_OF_CATEGORIES[kind]].has(id)) setOwn(categories[kind], id, names[id]);
  }
  return withLists(items, categories, snapshot.newest, snapshot.recent);
}

export function serialiseSnapshot(snapshot: HomeSnapshot, subscription: CredentialOwner): string {
  return JSON.stringify(redactCredentials(trimSnapshot(snapshot), subscription) ?? emptySnapshot());
}

/** The same snapshot with every item's time at 0: what counts as a change worth writing. */
export function withoutTimes(snapshot: HomeSnapshot): HomeSnapshot {
  const items: HomeSnapshot["items"] = {};
  for (const [key, item] of Object.entries(snapshot.items)) items[key] = { ...item, at: 0 };
  return { ...snapshot, items };
}

export interface SnapshotSources {
  films?: readonly Movie[];
  series?: readonly Series[];
  channels?: readonly LiveStream[];
  /** Art by snapshot key. */
  art?: ReadonlyMap<string, SnapshotArt>;
}

const present = (value: unknown) => value !== undefined && value !== null && value !== "";

function ratingOf(item: Movie | Series): number | undefined {
  const rating = ratingOutOf10(item);
  return rating === undefined ? undefined : Math.round(rating * 10) / 10;
}

function withArt(raw: Record<string, unknown>, art: SnapshotArt | undefined): SnapshotItem[] {
  if (art?.backdrop && art.backdropFrom) {
    raw.backdrop = art.backdrop;
    raw.backdropFrom = art.backdropFrom;
  }
  if (art?.plot && art.plotFrom) {
    raw.plot = art.plot.slice(0, HOME_PLOT_MAX);
    raw.plotFrom = art.plotFrom;
  }
  if (art?.genres && art.genresFrom) {
    raw.genre = art.genres.slice(0, GENRE_MAX);
    raw.genreFrom = art.genresFrom;
  }
  const item = sanitiseItem(raw);
  return item ? [item] : [];
}

function providerGenre(raw: Record<string, unknown>, genre: unknown): void {
  const text = cut(genre, GENRE_MAX);
  if (text) Object.assign(raw, { genre: text, genreFrom: "provider" });
}

/** One item per film, series and channel, keyed by their snapshot keys, all at `now`. */
export function snapshotItems(
  { films = [], series = [], channels = [], art }: SnapshotSources,
  now: number,
): Record<string, SnapshotItem> {
  const out: Record<string, SnapshotItem> = {};
  const put = (key: string, raw: Record<string, unknown>) => {
    for (const item of withArt(raw, art?.get(key))) out[key] = item;
  };
  const defined = (raw: Record<string, unknown>) => {
    for (const field of Object.keys(raw)) if (!present(raw[field])) delete raw[field];
    return raw;
  };
  for (const film of films) {
    const raw = defined({
      kind: "movie",
      id: film.stream_id,
      name: film.name,
      at: now,
      image: film.stream_icon,
      category: present(film.category_id) ? String(film.category_id) : undefined,
      ext: film.container_extension,
      year: present(film.year) ? String(film.year).slice(0, 4) : undefined,
      rating: ratingOf(film),
    });
    providerGenre(raw, film.genre);
    put(snapshotKey("movie", film.stream_id), raw);
  }
  for (const show of series) {
    const raw = defined({
      kind: "series",
      id: show.series_id,
      name: show.name,
      at: now,
      image: show.cover,
      category: present(show.category_id) ? String(show.category_id) : undefined,
      year: yearOf(show.releaseDate),
      rating: ratingOf(show),
    });
    providerGenre(raw, show.genre);
    put(snapshotKey("series", show.series_id), raw);
  }
  for (const channel of channels) {
    const archive =
      Number(channel.tv_archive) > 0 ? Math.trunc(Number(channel.tv_archive_duration)) : undefined;
    put(
      snapshotKey("live", channel.stream_id),
      defined({
        kind: "live",
        id: channel.stream_id,
        name: channel.name,
        at: now,
        image: channel.stream_icon,
        category: present(channel.category_id) ? String(channel.category_id) : undefined,
        num: isSafeInteger(channel.num) ? channel.num : undefined,
        archive: archive === undefined ? undefined : Number.isFinite(archive) ? archive : 0,
      }),
    );
  }
  return out;
}

export interface SnapshotCatalogue {
  movie(id: number): Movie | undefined;
  series(id: number): Series | undefined;
  channel(id: number): LiveStream | undefined;
}

function asMovie(item: SnapshotItem): Movie {
  const film: Movie = { num: 0, stream_id: item.id, name: item.name, stream_type: "movie" };
  if (item.image) film.stream_icon = item.image;
  if (item.category) film.category_id = item.category;
  if (item.ext) film.container_extension = item.ext;
  if (item.year) film.year = Number(item.year);
  if (item.rating !== undefined) film.rating = String(item.rating);
  if (item.genre && item.genreFrom === "provider") film.genre = item.genre;
  return film;
}

function asSeries(item: SnapshotItem): Series {
  const show: Series = { num: 0, series_id: item.id, name: item.name };
  if (item.image) show.cover = item.image;
  if (item.category) show.category_id = item.category;
  if (item.year) show.releaseDate = item.year;
  if (item.rating !== undefined) show.rating = String(item.rating);
  if (item.genre && item.genreFrom === "provider") show.genre = item.genre;
  return show;
}

function asChannel(item: SnapshotItem): LiveStream {
  const channel: LiveStream = {
    num: item.num ?? 0,
    stream_id: item.id,
    name: item.name,
    stream_type: "live",
  };
  if (item.image) channel.stream_icon = item.image;
  if (item.category) channel.category_id = item.category;
  if (item.archive !== undefined) {
    channel.tv_archive = 1;
    channel.tv_archive_duration = item.archive;
  }
  return channel;
}

const catalogues = new WeakMap<HomeSnapshot, SnapshotCatalogue>();

/** Catalogue-like records of the snapshot's items; one record per item, made on first use. */
export function snapshotCatalogue(snapshot: HomeSnapshot): SnapshotCatalogue {
  const known = catalogues.get(snapshot);
  if (known) return known;
  const made = new Map<string, Movie | Series | LiveStream | undefined>();
  const lookup = <T>(kind: SnapshotKind, id: number, make: (item: SnapshotItem) => T) => {
    const key = snapshotKey(kind, id);
    if (!made.has(key)) {
      const item = Object.hasOwn(snapshot.items, key) ? snapshot.items[key] : undefined;
      made.set(key, item && item.kind === kind ? (make(item) as never) : undefined);
    }
    return made.get(key) as T | undefined;
  };
  const catalogue: SnapshotCatalogue = {
    movie: (id) => lookup("movie", id, asMovie),
    series: (id) => lookup("series", id, asSeries),
    channel: (id) => lookup("live", id, asChannel),
  };
  catalogues.set(snapshot, catalogue);
  return catalogue;
}
