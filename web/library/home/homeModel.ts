// The home shelves and the hero, as pure functions over the state they read.
import type { Source } from "../../foundation/state/types";
import {
  episodeLabel,
  lastEpisodePerSeries,
  lastEpisodeWatched,
} from "../../catalog/historySeries";
import { releaseKeysOf, releaseSortKeyOfDate, releaseYear } from "../../catalog/releaseYear";
import type { LiveStream, Movie, Series, SeriesInfo } from "../../catalog/types";
import {
  groupMovieVersions,
  groupSeriesVersions,
  type MovieVersion,
  type MovieVersionGroups,
  type SeriesVersionGroups,
  type VersionGroup,
} from "../../catalog/versionGroups";
import { firstPerSeriesGroup, versionsProgress } from "../../catalog/versionRows";
import { replayHistoryRows } from "../../catalog/records/replayResume";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { seasonDateFor, type SeasonDates } from "../metadata/seasonDates";
import { lastModifiedOf } from "../series/newEpisodes";
import { homeAllows } from "./homeFilter";
import {
  HOME_ROW_MAX,
  LATEST_SERIES_WINDOW_MS,
  type EpisodeCard,
  type HomeCard,
  type HomeFilter,
  type HomeRow,
  type HomeRowId,
  type LiveCard,
  type MovieCard,
  type ReplayCard,
  type SeriesCard,
} from "./homeTypes";
import { snapshotCatalogue, type HomeSnapshot } from "./snapshot";
import { topRanked } from "./topRanked";

export interface HomeInputs {
  source: Source;
  /** The active Xtream Codes subscription's id. */
  subscriptionId: string | null;
  movies: readonly Movie[];
  series: readonly Series[];
  liveStreams: readonly LiveStream[];
  movieCategories: readonly { category_id: string; category_name: string }[];
  seriesCategories: readonly { category_id: string; category_name: string }[];
  resumePositions: Readonly<Record<string, ResumePosition>>;
  watched: Readonly<Record<string, unknown>>;
  movieHistory: readonly number[];
  seriesHistory: readonly number[];
  history: readonly number[];
  favorites: readonly number[];
  seriesNews: Readonly<Record<string, "episode" | "season">>;
  snapshot: HomeSnapshot;
  filter: HomeFilter;
  seasonDates: SeasonDates;
  now: number;
  /** The cached series information of a series, when known. */
  seriesInfo?: (seriesId: number) => SeriesInfo | undefined;
}

export interface HomeLookup {
  movie(id: number): Movie | undefined;
  series(id: number): Series | undefined;
  channel(id: number): LiveStream | undefined;
}

const indexes = new WeakMap<readonly object[], Map<number, object>>();

function indexed<T extends object>(list: readonly T[], idOf: (item: T) => number): Map<number, T> {
  let index = indexes.get(list) as Map<number, T> | undefined;
  if (!index) {
    index = new Map();
    for (const item of list) {
      const id = idOf(item);
      if (!index.has(id)) index.set(id, item);
    }
    indexes.set(list, index);
  }
  return index;
}

/** Whether `homeLookup` finds `list` indexed already. */
export const homeLookupKnown = (list: readonly object[]) => indexes.has(list);

/** Work between two pauses of `homeLookupInSlices`, in ms. */
const INDEX_SLICE_MS = 8;

/**
 * Indexes a long list for `homeLookup` a slice at a time, with `pause` between, so that the
 * render that next reads it finds the index made; resolves early once `stopped()` says so.
 */
export async function homeLookupInSlices<T extends Movie | Series | LiveStream>(
  list: readonly T[],
  idOf: (item: T) => number,
  stopped: () => boolean,
  pause: () => Promise<void> = () => new Promise((resolve) => setTimeout(resolve, 0)),
): Promise<void> {
  if (list.length === 0 || indexes.has(list)) return;
  const index = new Map<number, T>();
  let until = performance.now() + INDEX_SLICE_MS;
  for (let i = 0; i < list.length; i++) {
    const id = idOf(list[i]);
    if (!index.has(id)) index.set(id, list[i]);
    if ((i & 255) === 255 && performance.now() >= until) {
      await pause();
      if (stopped()) return;
      until = performance.now() + INDEX_SLICE_MS;
    }
  }
  indexes.set(list, index);
}

export const movieId = (film: Movie) => film.stream_id;
export const seriesId = (show: Series) => show.series_id;
export const channelId = (channel: LiveStream) => channel.stream_id;

/** Items by id from the catalogue list of their kind, else from the snapshot while it is empty. */
export function homeLookup(
  lists: Pick<HomeInputs, "movies" | "series" | "liveStreams">,
  snapshot: HomeSnapshot,
): HomeLookup {
  const kept = snapshotCatalogue(snapshot);
  return {
    movie: (id) =>
      lists.movies.length > 0 ? indexed(lists.movies, movieId).get(id) : kept.movie(id),
    series: (id) =>
      lists.series.length > 0 ? indexed(lists.series, seriesId).get(id) : kept.series(id),
    channel: (id) =>
      lists.liveStreams.length > 0
        ? indexed(lists.liveStreams, channelId).get(id)
        : kept.channel(id),
  };
}

export interface HomeContext {
  inputs: HomeInputs;
  lookup: HomeLookup;
  movieGroups: MovieVersionGroups<Movie> | null;
  seriesGroups: SeriesVersionGroups<Series> | undefined;
}

export function homeContext(inputs: HomeInputs): HomeContext {
  return {
    inputs,
    lookup: homeLookup(inputs, inputs.snapshot),
    movieGroups:
      inputs.movies.length > 0 ? groupMovieVersions(inputs.movies, inputs.movieCategories) : null,
    seriesGroups:
      inputs.series.length > 0
        ? groupSeriesVersions(inputs.series, inputs.seriesCategories)
        : undefined,
  };
}

function groupOf(ctx: HomeContext, film: Movie): VersionGroup<MovieVersion<Movie>> | undefined {
  const groups = ctx.movieGroups;
  if (!groups) return undefined;
  return groups.version.get(film)?.group ?? groups.byId.get(film.stream_id);
}

function versionsOf(ctx: HomeContext, film: Movie): Movie[] {
  const group = groupOf(ctx, film);
  return group?.key ? group.versions.map((v) => v.movie) : [film];
}

export function movieCard(ctx: HomeContext, film: Movie): MovieCard {
  const versions = versionsOf(ctx, film);
  const { subscriptionId, resumePositions, watched, now } = ctx.inputs;
  const progress = versionsProgress(
    versions.map((movie) => ({ movie }) as unknown as MovieVersion),
    subscriptionId ?? "",
    resumePositions,
    watched,
  );
  const card: MovieCard = {
    kind: "movie",
    key: `movie:${film.stream_id}`,
    movie: film,
    versions,
    watched: progress.watched && !progress.position,
  };
  if (progress.position) card.position = progress.position;
  const year = releaseYear(film, now);
  if (year !== undefined) card.year = year;
  return card;
}

export function seriesCard(ctx: HomeContext, show: Series, extra: Partial<SeriesCard> = {}) {
  const card: SeriesCard = {
    kind: "series",
    key: `series:${show.series_id}`,
    series: show,
    watched: false,
  };
  const year = releaseYear(show, ctx.inputs.now);
  if (year !== undefined) card.year = year;
  return Object.assign(card, extra);
}

export const movieCards = (ctx: HomeContext, films: readonly Movie[]) =>
  films.map((f) => movieCard(ctx, f));
export const seriesCards = (ctx: HomeContext, list: readonly Series[]) =>
  list.map((s) => seriesCard(ctx, s));

const seriesOfCard = (card: HomeCard) =>
  card.kind === "series" || card.kind === "episode" ? card.series : undefined;

function interleave<T>(a: readonly T[], b: readonly T[]): T[] {
  const out: T[] = [];
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (i < a.length) out.push(a[i]);
    if (i < b.length) out.push(b[i]);
  }
  return out;
}

export function historyRow(ctx: HomeContext): HomeCard[] {
  const { inputs, lookup } = ctx;
  const { source, subscriptionId, resumePositions, filter } = inputs;
  if (source === "m3u" || !subscriptionId) return [];
  const usedGroups = new Set<string>();
  const groupKey = (film: Movie) => groupOf(ctx, film)?.key ?? `id:${film.stream_id}`;
  const timed: { card: HomeCard; at: number }[] = [];

  const prefix = `${subscriptionId}:movie:`;
  const entries = Object.keys(resumePositions)
    .filter((key) => key.startsWith(prefix))
    .map((key) => ({ key, entry: resumePositions[key] }))
    .sort((a, b) => b.entry.at - a.entry.at);
  for (const { key, entry } of entries) {
    const rest = key.slice(prefix.length);
    const film = rest.trim() === "" ? undefined : lookup.movie(Number(rest));
    if (!film || usedGroups.has(groupKey(film))) continue;
    if (!homeAllows(filter, "movies", film, true)) continue;
    usedGroups.add(groupKey(film));
    timed.push({ card: movieCard(ctx, film), at: entry.at });
  }

  const episodeSeries = new Set<number>();
  for (const [seriesId, last] of lastEpisodePerSeries(resumePositions, subscriptionId)) {
    const show = lookup.series(seriesId);
    if (!show || !homeAllows(filter, "series", show, true)) continue;
    episodeSeries.add(seriesId);
    const card: EpisodeCard = {
      kind: "episode",
      key: `episode:${seriesId}`,
      series: show,
      episodeId: last.id,
      position: last.entry,
    };
    const label = episodeLabel(last.id, last.entry, inputs.seriesInfo?.(seriesId));
    if (label) card.label = label;
    timed.push({ card, at: last.entry.at });
  }
  // Array.prototype.sort is stable: equal times keep their order.
  timed.sort((a, b) => b.at - a.at);

  const films: HomeCard[] = [];
  for (const id of inputs.movieHistory) {
    const film = lookup.movie(id);
    if (!film || usedGroups.has(groupKey(film))) continue;
    if (!homeAllows(filter, "movies", film, true)) continue;
    usedGroups.add(groupKey(film));
    films.push(movieCard(ctx, film));
  }
  const shows: HomeCard[] = [];
  for (const id of inputs.seriesHistory) {
    const show = lookup.series(id);
    if (!show || episodeSeries.has(id) || !homeAllows(filter, "series", show, true)) continue;
    episodeSeries.add(id);
    const info = inputs.seriesInfo?.(id);
    shows.push(
      seriesCard(ctx, show, { watched: lastEpisodeWatched(info, inputs.watched, subscriptionId) }),
    );
  }
  const cards = timed.map((t) => t.card).concat(interleave(films, shows));
  return firstPerSeriesGroup(cards, ctx.seriesGroups, seriesOfCard).slice();
}

function channelCards(ctx: HomeContext, ids: readonly number[], skip: ReadonlySet<number>) {
  const seen = new Set<number>(skip);
  const cards: LiveCard[] = [];
  for (const id of ids) {
    if (seen.has(id)) continue;
    seen.add(id);
    const stream = ctx.lookup.channel(id);
    if (stream && homeAllows(ctx.inputs.filter, "live", stream, true))
      cards.push({ kind: "live", key: `live:${stream.stream_id}`, stream });
  }
  return cards;
}

export const favouriteChannelCards = (ctx: HomeContext) =>
  channelCards(ctx, ctx.inputs.favorites, new Set());

export function replayRow(ctx: HomeContext): ReplayCard[] {
  const { inputs, lookup } = ctx;
  const { source, subscriptionId, resumePositions, filter } = inputs;
  if (source === "m3u" || !subscriptionId) return [];
  // Only the channels the replay entries name: the catalogue holds tens of thousands.
  const prefix = `${subscriptionId}:replay:`;
  const named = new Map<number, LiveStream>();
  for (const key of Object.keys(resumePositions)) {
    if (!key.startsWith(prefix)) continue;
    const rest = key.slice(prefix.length);
    const id = Number(rest.slice(0, rest.indexOf("_")));
    const stream = rest.includes("_") && Number.isSafeInteger(id) ? lookup.channel(id) : undefined;
    if (stream) named.set(id, stream);
  }
  const channels = [...named.values()];
  const allowed = channels.filter((c) => homeAllows(filter, "live", c, true));
  return replayHistoryRows(resumePositions, subscriptionId, allowed, inputs.now / 1000)
    .filter((row) => !row.finished && row.available)
    .sort((a, b) => b.at - a.at)
    .map((entry) => ({ kind: "replay", key: `replay:${entry.key}`, entry }));
}

export function recentChannelCards(ctx: HomeContext, favourites: readonly LiveCard[]) {
  return channelCards(ctx, ctx.inputs.history, new Set(favourites.map((c) => c.stream.stream_id)));
}

export function newEpisodeCards(ctx: HomeContext): SeriesCard[] {
  const { inputs, lookup } = ctx;
  if (inputs.source === "m3u") return [];
  const cards: SeriesCard[] = [];
  for (const [id, news] of Object.entries(inputs.seriesNews)) {
    const show = lookup.series(Number(id));
    if (show && homeAllows(inputs.filter, "series", show, true))
      cards.push(seriesCard(ctx, show, { news }));
  }
  // The map's integer keys come back in id order, not in the checker's: newest change first.
  cards.sort((a, b) => lastModifiedOf(b.series) - lastModifiedOf(a.series));
  return firstPerSeriesGroup(cards, ctx.seriesGroups, (c) => c.series).slice();
}

export function pickLatestFilms(ctx: HomeContext): Movie[] {
  const { movies, filter, now } = ctx.inputs;
  const keys = releaseKeysOf(movies, now);
  const chosen = topRanked(
    movies,
    "movies",
    filter,
    HOME_ROW_MAX,
    (film) => groupOf(ctx, film)?.key ?? null,
    (_film, i) => keys[i],
  );
  return chosen.map((film) => {
    const group = groupOf(ctx, film);
    if (!group?.key) return film;
    const shown = group.versions.find((v) => homeAllows(filter, "movies", v.movie, false));
    return shown?.movie ?? film;
  });
}

const yearOfDate = (ms: number) => new Date(ms).getFullYear();

export function pickLatestSeries(ctx: HomeContext): SeriesCard[] {
  const { series, filter, now, seasonDates } = ctx.inputs;
  const keys = releaseKeysOf(series, now);
  const chosen = topRanked(
    series,
    "series",
    filter,
    HOME_ROW_MAX,
    () => null,
    (show, i) => {
      const date = seasonDateFor(show, seasonDates, now);
      if (date?.at != null) return releaseSortKeyOfDate(date.at);
      return keys[i];
    },
  );
  const cards = chosen.map((show) => {
    const date = seasonDateFor(show, seasonDates, now);
    if (date?.at == null) return seriesCard(ctx, show);
    const extra: Partial<SeriesCard> = { year: yearOfDate(date.at) };
    if (date.season !== undefined && date.season > 1 && date.at > now - LATEST_SERIES_WINDOW_MS)
      extra.season = date.season;
    return seriesCard(ctx, show, extra);
  });
  return firstPerSeriesGroup(cards, ctx.seriesGroups, (c) => c.series).slice();
}

/** Highest release year first, a missing year counting as 0; equal years keep their order. */
export function byYear<T extends Movie | Series>(items: readonly T[], now: number): T[] {
  return items
    .map((item) => ({ item, year: releaseYear(item, now) ?? 0 }))
    .sort((a, b) => b.year - a.year)
    .map((entry) => entry.item);
}

function snapshotRecent<T extends Movie | Series>(
  ctx: HomeContext,
  kind: "movies" | "series",
  find: (id: number) => T | undefined,
): T[] {
  const keys = ctx.inputs.snapshot.recent?.[kind] ?? [];
  const found: T[] = [];
  for (const key of keys) {
    const item = find(Number(key.slice(key.indexOf(":") + 1)));
    if (item && homeAllows(ctx.inputs.filter, kind, item, false)) found.push(item);
  }
  return byYear(found, ctx.inputs.now);
}

/** One remembered value per slot, recomputed when one of its inputs is another object. */
export type HomeMemo = Map<string, { inputs: readonly unknown[]; value: unknown }>;

function memoised<T>(
  memo: HomeMemo | undefined,
  slot: string,
  inputs: unknown[],
  compute: () => T,
): T {
  const hit = memo?.get(slot);
  if (
    hit &&
    hit.inputs.length === inputs.length &&
    hit.inputs.every((v, i) => Object.is(v, inputs[i]))
  )
    return hit.value as T;
  const value = compute();
  memo?.set(slot, { inputs, value });
  return value;
}

function latestFilmCards(ctx: HomeContext, memo?: HomeMemo): MovieCard[] {
  if (ctx.inputs.source === "m3u") return [];
  const { movies, movieCategories, filter } = ctx.inputs;
  if (movies.length > 0) {
    const films = memoised(memo, "films", [movies, movieCategories, filter], () =>
      pickLatestFilms(ctx),
    );
    return movieCards(ctx, films);
  }
  return movieCards(ctx, snapshotRecent(ctx, "movies", ctx.lookup.movie));
}

function latestSeriesCards(ctx: HomeContext, memo?: HomeMemo): SeriesCard[] {
  if (ctx.inputs.source === "m3u") return [];
  const { series, seriesCategories, filter, seasonDates } = ctx.inputs;
  if (series.length > 0) {
    // The day matters for the season label; a new minute alone does not.
    const day = Math.floor(ctx.inputs.now / 86_400_000);
    return memoised(memo, "series", [series, seriesCategories, filter, seasonDates, day], () =>
      pickLatestSeries(ctx),
    );
  }
  return seriesCards(ctx, snapshotRecent(ctx, "series", ctx.lookup.series));
}

/** The featured card: a started history card, else the first film of the history, else the fallback. */
export function pickHero(history: readonly HomeCard[], fallback: HomeCard | undefined) {
  const started = history.find(
    (card) => card.kind === "episode" || (card.kind === "movie" && card.position !== undefined),
  );
  return started ?? history.find((card) => card.kind === "movie") ?? fallback;
}

/** The hero's last fallback while films are not loaded: the snapshot's newest film. */
function newestFilmCard(ctx: HomeContext): MovieCard | undefined {
  const { snapshot, filter, movies } = ctx.inputs;
  if (movies.length > 0 || !snapshot.newest?.startsWith("movie:")) return undefined;
  const film = ctx.lookup.movie(Number(snapshot.newest.slice("movie:".length)));
  // Kids viewers and blocked categories count; the language choice does not.
  if (!film || !homeAllows(filter, "movies", film, true)) return undefined;
  return { ...movieCard(ctx, film), versions: [film] };
}

export interface HomeModel {
  rows: HomeRow[];
  hero: HomeCard | undefined;
}

export function computeHome(inputs: HomeInputs, memo?: HomeMemo): HomeModel {
  const ctx = homeContext(inputs);
  const history = historyRow(ctx);
  const favourites = favouriteChannelCards(ctx);
  const recent: HomeCard[] = [...replayRow(ctx), ...recentChannelCards(ctx, favourites)];
  const latestFilms = latestFilmCards(ctx, memo);
  const shelves: [HomeRowId, HomeCard[]][] = [
    ["history", history],
    ["favourites", favourites],
    ["recentChannels", recent],
    ["newEpisodes", newEpisodeCards(ctx)],
    ["latestFilms", latestFilms],
    ["latestSeries", latestSeriesCards(ctx, memo)],
  ];
  const rows: HomeRow[] = [];
  for (const [id, cards] of shelves) {
    if (cards.length === 0) continue;
    const row: HomeRow = { id, cards, tiles: id === "favourites" || id === "recentChannels" };
    if (id !== "latestFilms" && id !== "latestSeries") row.count = cards.length;
    rows.push(row);
  }
  return { rows, hero: pickHero(history, latestFilms[0] ?? newestFilmCard(ctx)) };
}
