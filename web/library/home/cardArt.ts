// Pictures and texts of the hero: from the provider, the snapshot and, when it may be used,
// The Movie Database, asked with short delays so that quick moves fire no requests.
import { useEffect, useMemo, useState } from "react";
import { appStore } from "../../household/state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { releaseYear } from "../../catalog/releaseYear";
import { formatRating } from "../../catalog/sortingRatings";
import { stripTitleTags } from "../../catalog/titleDisplay";
import { tmdbAvailable } from "../../catalog/tmdb";
import type { Movie, Series, VodInfo } from "../../catalog/types";
import { movieTmdbId, seriesTmdbId } from "../../catalog/versionIds";
import { isAdultText } from "../../household/adultText";
import { fillText } from "../../i18n/fill";
import { rememberedBackdrop } from "../metadata/artMemo";
import { cachedSeriesInfo, cachedVodInfo, vodBackdrop } from "../metadata/providerDetails";
import { tmdbDetails } from "../metadata/tmdbLookups";
import type { TmdbDetails } from "../metadata/tmdbTypes";
import { cardArtMemo, type CardArt } from "./cardArtMemo";
import type { EpisodeCard, HomeCard, MovieCard } from "./homeTypes";
import { formatLeft, type HomeTexts } from "./homeTexts";
import { remainingSeconds } from "./homeActions";
import type { ArtSource, HomeSnapshot } from "./snapshot";
import { cardSnapshotKey } from "./snapshotWriter";

export const TMDB_LOOKUP_DELAY_MS = 400;
export const PROVIDER_BACKDROP_DELAY_MS = 600;
export const NARROW_WINDOW_PX = 1200;

/** A smaller backdrop for a narrow window. */
export function heroBackdropUrl(address: string | undefined, width?: number): string | undefined {
  if (!address) return undefined;
  const w = width ?? (typeof window === "undefined" ? 1920 : window.innerWidth);
  return w < NARROW_WINDOW_PX ? address.replace("/t/p/w1280/", "/t/p/w780/") : address;
}

/** A text, or the entry of an object for the locale, else French, else English; trimmed. */
export function localisedText(value: unknown, locale: string): string | undefined {
  if (typeof value === "string") return value.trim() || undefined;
  if (typeof value !== "object" || value === null) return undefined;
  const entries = value as Record<string, unknown>;
  for (const language of [locale, "fr", "en"]) {
    const text = entries[language];
    if (typeof text === "string" && text.trim()) return text.trim();
  }
  return undefined;
}

/** An adult name in title mode, or an adult category name. */
export function isAdultTitle(name: unknown, categoryName: unknown): boolean {
  return isAdultText(name, { title: true }) || isAdultText(categoryName);
}

type ArtCard = MovieCard | EpisodeCard;

const isArtCard = (card: HomeCard | undefined): card is ArtCard =>
  card?.kind === "movie" || card?.kind === "episode";

function itemOf(card: ArtCard): Movie | Series {
  return card.kind === "movie" ? card.movie : card.series;
}

function firstHttp(value: unknown): string | undefined {
  const list = Array.isArray(value) ? value : [value];
  return list.find((v): v is string => typeof v === "string" && /^https?:\/\//i.test(v.trim()));
}

interface ProviderArt {
  backdrop?: string;
  plot?: string;
  genres?: string;
}

function providerArt(card: ArtCard, locale: string): ProviderArt {
  const subscription = activeXtreamSubscription(appStore.getState());
  let details: VodInfo | undefined;
  let remembered: string | undefined;
  const out: ProviderArt = {};
  if (card.kind === "movie") {
    if (subscription) {
      details = cachedVodInfo(subscription, card.movie.stream_id);
      remembered = rememberedBackdrop(
        subscription,
        "movie",
        [card.movie, ...card.versions].map((m) => m.stream_id),
      );
    }
    out.plot =
      localisedText(details?.plot, locale) ??
      localisedText(card.movie.plot, locale) ??
      localisedText(card.movie.synopsis, locale);
    out.genres = localisedText(details?.genre, locale) ?? localisedText(card.movie.genre, locale);
  } else {
    if (subscription) {
      details = cachedSeriesInfo(subscription, card.series.series_id)?.metadata;
      remembered = rememberedBackdrop(subscription, "series", [card.series.series_id]);
    }
    out.plot = localisedText(details?.plot, locale) ?? localisedText(card.series.plot, locale);
    out.genres = localisedText(details?.genre, locale) ?? localisedText(card.series.genre, locale);
  }
  out.backdrop =
    firstHttp(details?.backdrop) ??
    remembered ??
    (card.kind === "episode" ? firstHttp(card.series.backdrop_path) : undefined);
  return out;
}

/** What the snapshot holds of a card and may be shown. */
export interface KeptArt {
  backdrop?: string;
  backdropFrom?: ArtSource;
  plot?: string;
  plotFrom?: ArtSource;
  genre?: string;
  genreFrom?: ArtSource;
  year?: string;
}

/** Merges the sources in their order of trust. */
export function mergeCardArt(
  tmdb: TmdbDetails | null | undefined,
  kept: KeptArt,
  provider: ProviderArt & { requested?: string },
  year: string | undefined,
): CardArt {
  const art: CardArt = {};
  if (tmdb?.backdrop) Object.assign(art, { backdrop: tmdb.backdrop, backdropFrom: "tmdb" });
  else if (kept.backdrop && kept.backdropFrom)
    Object.assign(art, { backdrop: kept.backdrop, backdropFrom: kept.backdropFrom });
  else if (provider.backdrop ?? provider.requested)
    Object.assign(art, {
      backdrop: provider.backdrop ?? provider.requested,
      backdropFrom: "provider",
    });
  if (tmdb?.overview) Object.assign(art, { plot: tmdb.overview, plotFrom: "tmdb" });
  else if (kept.plot && kept.plotFrom)
    Object.assign(art, { plot: kept.plot, plotFrom: kept.plotFrom });
  else if (provider.plot) Object.assign(art, { plot: provider.plot, plotFrom: "provider" });
  // The provider's genres first: they name the catalogue's own words.
  if (provider.genres) Object.assign(art, { genres: provider.genres, genresFrom: "provider" });
  else if (tmdb?.genres.length)
    Object.assign(art, { genres: tmdb.genres.slice(0, 2).join(", "), genresFrom: "tmdb" });
  else if (kept.genre && kept.genreFrom)
    Object.assign(art, { genres: kept.genre, genresFrom: kept.genreFrom });
  const shownYear = year ?? tmdb?.year;
  if (shownYear) art.year = shownYear;
  if (tmdb?.minutes) art.minutes = tmdb.minutes;
  return art;
}

/** The art of a movie or episode card; nothing for other cards. */
export function useCardArt(
  card: HomeCard | undefined,
  snapshot: HomeSnapshot,
  categoryNameOf: (card: HomeCard) => string | undefined,
): CardArt | undefined {
  const locale = appStore((s) => s.locale);
  const artCard = isArtCard(card) ? card : undefined;
  const key = artCard ? cardSnapshotKey(artCard) : undefined;
  const item = artCard ? itemOf(artCard) : undefined;
  const tmdbOk = !!artCard && tmdbAvailable() && !isAdultTitle(item?.name, categoryNameOf(artCard));
  const kept = useMemo((): KeptArt => {
    const found = key && Object.hasOwn(snapshot.items, key) ? snapshot.items[key] : undefined;
    if (!found) return {};
    const counts = (from: ArtSource | undefined) =>
      from === "provider" || (from === "tmdb" && tmdbOk);
    return {
      year: found.year,
      ...(counts(found.backdropFrom)
        ? { backdrop: found.backdrop, backdropFrom: found.backdropFrom }
        : {}),
      ...(counts(found.plotFrom) ? { plot: found.plot, plotFrom: found.plotFrom } : {}),
      ...(counts(found.genreFrom) ? { genre: found.genre, genreFrom: found.genreFrom } : {}),
    };
  }, [key, snapshot, tmdbOk]);
  const year = item ? (releaseYear(item)?.toString() ?? kept.year) : undefined;
  const tmdbId = artCard
    ? artCard.kind === "movie"
      ? movieTmdbId(artCard.movie)
      : seriesTmdbId(artCard.series)
    : undefined;
  const requestKey = `${key}|${locale}|${tmdbId ?? ""}|${year ?? ""}`;
  const keptTmdb = kept.backdropFrom === "tmdb" && kept.plotFrom === "tmdb";
  const [tmdb, setTmdb] = useState<{ key: string; details: TmdbDetails | null } | null>(null);
  const [requested, setRequested] = useState<{ key: string; backdrop?: string } | null>(null);

  useEffect(() => {
    if (!artCard || !tmdbOk || keptTmdb) return;
    let live = true;
    const timer = setTimeout(() => {
      void tmdbDetails(
        artCard.kind === "movie" ? "movie" : "tv",
        { id: tmdbId, title: String(item?.name ?? ""), year },
        locale,
      ).then((details) => {
        if (live) setTmdb({ key: requestKey, details });
      });
    }, TMDB_LOOKUP_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
    // The request key covers the card, the language, the id and the year.
  }, [requestKey, tmdbOk, keptTmdb]);

  const answer = tmdb?.key === requestKey ? tmdb.details : undefined;
  const tmdbDone = !tmdbOk || keptTmdb || answer !== undefined;
  const provider = artCard ? providerArt(artCard, locale) : {};
  const needsBackdrop =
    artCard?.kind === "movie" &&
    tmdbDone &&
    !answer?.backdrop &&
    !kept.backdrop &&
    !provider.backdrop;

  useEffect(() => {
    const subscription = activeXtreamSubscription(appStore.getState());
    if (!needsBackdrop || !subscription || artCard?.kind !== "movie") return;
    let live = true;
    const filmId = artCard.movie.stream_id;
    const timer = setTimeout(() => {
      void vodBackdrop(subscription, filmId).then((backdrop) => {
        if (live) setRequested({ key: requestKey, backdrop });
      });
    }, PROVIDER_BACKDROP_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [needsBackdrop, requestKey]);

  if (!artCard || !key) return undefined;
  const art = mergeCardArt(
    answer,
    kept,
    { ...provider, requested: requested?.key === requestKey ? requested.backdrop : undefined },
    year,
  );
  cardArtMemo.set(key, art);
  return art;
}

export interface HeroItem {
  key: string;
  title: string;
  episode?: string;
  meta: string[];
  metaLeft: string[];
  plot?: string;
  backdrop?: string;
  poster?: string;
  action: "resume" | "play";
  left?: string;
}

export function heroItem(
  card: MovieCard | EpisodeCard,
  texts: HomeTexts,
  locale: string,
  art: CardArt | undefined,
  snapshot: HomeSnapshot,
): HeroItem {
  const position = card.position;
  const film = card.kind === "movie" ? card.movie : undefined;
  const key = cardSnapshotKey(card)!;
  const keptYear = Object.hasOwn(snapshot.items, key) ? snapshot.items[key].year : undefined;
  const filmMinutes = film ? Number(film.duration) : NaN;
  const length =
    position?.duration ??
    (filmMinutes > 0 ? filmMinutes * 60 : art?.minutes ? art.minutes * 60 : undefined);
  const rating =
    film && Number(film.rating) > 0
      ? "★ " +
        new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }).format(
          Number(formatRating(Number(film.rating)) || film.rating),
        )
      : "";
  const year = art?.year ?? keptYear ?? "";
  const parts = (time: string) => [year, time, art?.genres ?? "", rating].filter(Boolean);
  const left = position
    ? fillText(texts.left, { time: formatLeft(texts, remainingSeconds(position)) })
    : undefined;
  const item: HeroItem = {
    key: card.key,
    title:
      stripTitleTags(
        card.kind === "movie" ? card.movie.name : card.series.name,
        card.kind === "movie" ? "movie" : "series",
      ) || (card.kind === "movie" ? card.movie.name : card.series.name),
    meta: parts(length ? formatLeft(texts, length) : ""),
    metaLeft: parts(left ?? (length ? formatLeft(texts, length) : "")),
    action: position ? "resume" : "play",
  };
  if (card.kind === "episode" && position?.season !== undefined && position.episode !== undefined)
    item.episode = fillText(texts.seasonEpisode, { s: position.season, e: position.episode });
  else if (card.kind === "episode" && card.label) {
    const m = /^S(\d+) E(\d+)$/.exec(card.label);
    if (m) item.episode = fillText(texts.seasonEpisode, { s: m[1], e: m[2] });
  }
  if (art?.plot) item.plot = art.plot;
  const backdrop = heroBackdropUrl(art?.backdrop);
  if (backdrop) item.backdrop = backdrop;
  const poster =
    card.kind === "movie"
      ? card.movie.stream_icon || card.versions.find((v) => v.stream_icon)?.stream_icon
      : card.series.cover;
  if (poster) item.poster = poster;
  if (left) item.left = left;
  return item;
}

export interface HeroImage {
  id: number;
  kind: "backdrop" | "poster" | "none";
  url?: string;
}

let heroImageId = 0;

function decodes(url: string): Promise<boolean> {
  const image = new Image();
  image.decoding = "async";
  image.src = url;
  return image.decode().then(
    () => true,
    () => false,
  );
}

/** The backdrop when it decodes, else the poster, else none; each result a new id. */
export function useHeroImage(backdrop: string | undefined, poster: string | undefined): HeroImage {
  const [image, setImage] = useState<HeroImage>({ id: 0, kind: "none" });
  useEffect(() => {
    let live = true;
    void (async () => {
      if (backdrop && (await decodes(backdrop))) {
        if (live) setImage({ id: ++heroImageId, kind: "backdrop", url: backdrop });
        return;
      }
      if (poster && (await decodes(poster))) {
        if (live) setImage({ id: ++heroImageId, kind: "poster", url: poster });
        return;
      }
      if (live) setImage({ id: ++heroImageId, kind: "none" });
    })();
    return () => {
      live = false;
    };
  }, [backdrop, poster]);
  return image;
}
