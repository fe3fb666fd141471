// The snapshot the home screen would write now: what its shelves show, over what was read.
import type { Category, LiveStream, Movie, Series, Subscription } from "../../catalog/types";
import { rememberedBackdrop } from "../metadata/artMemo";
import { cardArtMemo } from "./cardArtMemo";
import type { HomeCard, HomeRow } from "./homeTypes";
import type { HomeLookup } from "./homeModel";
import {
  snapshotItems,
  snapshotKey,
  trimSnapshot,
  type HomeSnapshot,
  type SnapshotArt,
  type SnapshotCategories,
} from "./snapshot";

export const HOME_WRITE_DELAY_MS = 2000;

export interface WriterInputs {
  subscription: Pick<Subscription, "id">;
  /** The snapshot read when the screen opened. */
  base: HomeSnapshot;
  rows: readonly HomeRow[];
  hero: HomeCard | undefined;
  lookup: HomeLookup;
  loaded: { movies: boolean; series: boolean; live: boolean };
  movieFavorites: readonly number[];
  seriesFavorites: readonly number[];
  favorites: readonly number[];
  history: readonly number[];
  categories: {
    live: readonly Category[];
    movies: readonly Category[];
    series: readonly Category[];
  };
  now: number;
}

/** The snapshot key a card's art is kept under. */
export function cardSnapshotKey(card: HomeCard): string | undefined {
  if (card.kind === "movie") return snapshotKey("movie", card.movie.stream_id);
  if (card.kind === "episode" || card.kind === "series")
    return snapshotKey("series", card.series.series_id);
  return undefined;
}

function firstAddress(value: unknown): string | undefined {
  const list = Array.isArray(value) ? value : [value];
  return list.find((v): v is string => typeof v === "string" && /^https?:\/\//i.test(v.trim()));
}

/** The art of a history card or the hero: what the screen computed, else what is known of it. */
export function snapshotArt(
  subscription: Pick<Subscription, "id">,
  key: string,
  card: HomeCard,
  previous: HomeSnapshot,
): SnapshotArt {
  const memo = cardArtMemo.get(key);
  const old = Object.hasOwn(previous.items, key) ? previous.items[key] : undefined;
  const art: SnapshotArt = {};
  let backdrop = memo?.backdrop ? { at: memo.backdrop, from: memo.backdropFrom } : undefined;
  if (!backdrop) {
    const remembered =
      card.kind === "movie"
        ? rememberedBackdrop(
            subscription,
            "movie",
            card.versions.map((m) => m.stream_id),
          )
        : card.kind === "episode" || card.kind === "series"
          ? (rememberedBackdrop(subscription, "series", [card.series.series_id]) ??
            (card.kind === "episode" ? firstAddress(card.series.backdrop_path) : undefined))
          : undefined;
    if (remembered) backdrop = { at: remembered, from: "provider" as const };
  }
  if (!backdrop && old?.backdrop) backdrop = { at: old.backdrop, from: old.backdropFrom };
  if (backdrop?.from) Object.assign(art, { backdrop: backdrop.at, backdropFrom: backdrop.from });
  if (memo?.plot && memo.plotFrom) Object.assign(art, { plot: memo.plot, plotFrom: memo.plotFrom });
  else if (old?.plot && old.plotFrom)
    Object.assign(art, { plot: old.plot, plotFrom: old.plotFrom });
  if (memo?.genres && memo.genresFrom)
    Object.assign(art, { genres: memo.genres, genresFrom: memo.genresFrom });
  else if (old?.genre && old.genreFrom)
    Object.assign(art, { genres: old.genre, genresFrom: old.genreFrom });
  return art;
}

function categoryNames(
  base: SnapshotCategories,
  lists: WriterInputs["categories"],
): SnapshotCategories {
  const out: SnapshotCategories = {
    live: { ...base.live },
    movies: { ...base.movies },
    series: { ...base.series },
  };
  for (const kind of ["live", "movies", "series"] as const)
    for (const c of lists[kind])
      Object.defineProperty(out[kind], String(c.category_id), {
        value: String(c.category_name),
        enumerable: true,
        writable: true,
        configurable: true,
      });
  return out;
}

export function snapshotCandidate(inputs: WriterInputs): HomeSnapshot {
  const { base, rows, hero, lookup, loaded } = inputs;
  const films = new Map<number, Movie>();
  const shows = new Map<number, Series>();
  const channels = new Map<number, LiveStream>();
  const addCard = (card: HomeCard) => {
    if (card.kind === "movie") films.set(card.movie.stream_id, card.movie);
    else if (card.kind === "episode" || card.kind === "series")
      shows.set(card.series.series_id, card.series);
    else if (card.kind === "replay") channels.set(card.entry.stream.stream_id, card.entry.stream);
  };
  const row = (id: HomeRow["id"]) => rows.find((r) => r.id === id)?.cards ?? [];
  const history = row("history");
  for (const card of [...history, ...(hero ? [hero] : []), ...row("newEpisodes")]) addCard(card);
  for (const card of row("recentChannels")) if (card.kind === "replay") addCard(card);
  for (const card of row("latestFilms")) addCard(card);
  for (const card of row("latestSeries")) addCard(card);
  const put = <T>(
    map: Map<number, T>,
    ids: readonly number[],
    find: (id: number) => T | undefined,
  ) => {
    for (const id of ids) {
      const item = find(id);
      if (item && !map.has(id)) map.set(id, item);
    }
  };
  put(films, inputs.movieFavorites, lookup.movie);
  put(shows, inputs.seriesFavorites, lookup.series);
  put(channels, inputs.favorites, lookup.channel);
  put(channels, inputs.history, lookup.channel);

  const art = new Map<string, SnapshotArt>();
  for (const card of hero ? [...history, hero] : history) {
    if (card.kind !== "movie" && card.kind !== "episode") continue;
    const key = cardSnapshotKey(card)!;
    art.set(key, snapshotArt(inputs.subscription, key, card, base));
  }
  const fresh = snapshotItems(
    {
      films: loaded.movies ? [...films.values()] : [],
      series: loaded.series ? [...shows.values()] : [],
      channels: loaded.live ? [...channels.values()] : [],
      art,
    },
    inputs.now,
  );
  const latestFilms = row("latestFilms").flatMap((c) =>
    c.kind === "movie" ? [cardSnapshotKey(c)!] : [],
  );
  const latestSeries = row("latestSeries").flatMap((c) =>
    c.kind === "series" ? [cardSnapshotKey(c)!] : [],
  );
  const candidate: HomeSnapshot = {
    items: { ...base.items, ...fresh },
    categories: categoryNames(base.categories, inputs.categories),
    recent: {
      movies: loaded.movies ? latestFilms : (base.recent?.movies ?? []),
      series: loaded.series ? latestSeries : (base.recent?.series ?? []),
    },
  };
  const newest = latestFilms[0] ?? base.newest;
  if (newest !== undefined) candidate.newest = newest;
  return trimSnapshot(candidate);
}
