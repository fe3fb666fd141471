// What the film page decides: which versions it offers, which one plays, its tags, the favourite
// over all versions, and the start written into the player.
import { useMemo } from "react";
import { appStore, type AppData } from "../../household/state/store";
import type { RememberedVersion } from "../../catalog/rememberedVersions";
import type { Category, Movie } from "../../catalog/types";
import { movieEntryKey, chooseMovieVersion } from "../../catalog/versionChoice";
import {
  cachedMovieVersionGroups,
  groupMovieVersions,
  groupMovieVersionsInSlices,
  type MovieVersion,
  type MovieVersionGroups,
  type VersionGroup,
} from "../../catalog/versionGroups";
import { versionTextsFor } from "../../catalog/versionLabels";
import { startPlayback } from "../../player/controller";
import { useVersionGroups, type GroupsSource } from "../metadata/useVersionGroups";
import { resumeKey } from "../../player/resume";
import type { ResumePosition } from "../../catalog/records/resumeTypes";

type FilmVersion = MovieVersion<Movie>;
export type FilmGroup = VersionGroup<FilmVersion>;

/** The catalogue's version groups of the films (the loader installs the worker's). */
export function useMovieGroups(enabled = true): MovieVersionGroups<Movie> | null {
  const movies = appStore((s) => s.movies);
  const categories = appStore((s) => s.movieCategories);
  return useMemo(
    () => (enabled ? groupMovieVersions(movies, categories) : null),
    [enabled, movies, categories],
  );
}

const MOVIE_GROUPS: GroupsSource<Movie, Category, MovieVersionGroups<Movie>> = {
  cached: cachedMovieVersionGroups,
  now: groupMovieVersions,
  inSlices: groupMovieVersionsInSlices,
};

/**
 * The same groups for a page that must show at once: null while a long list is grouped in
 * slices after its first frame (empty lists count as not grouped).
 */
export function useMovieGroupsSoon(): MovieVersionGroups<Movie> | null {
  const movies = appStore((s) => s.movies);
  const categories = appStore((s) => s.movieCategories);
  return useVersionGroups(MOVIE_GROUPS, movies.length > 0 ? movies : null, categories);
}

export function groupOf(
  groups: MovieVersionGroups<Movie> | null,
  film: Movie,
): FilmGroup | undefined {
  if (!groups) return undefined;
  return groups.version.get(film)?.group ?? groups.byId.get(film.stream_id);
}

/** The group's versions the page offers: its own entries always, the rest unless left out. */
export function shownVersions(
  group: FilmGroup | undefined,
  film: Movie,
  entry: readonly Movie[] | undefined,
  out: ReadonlySet<string> | undefined,
): FilmVersion[] {
  if (!group) return [];
  const own = new Set([film, ...(entry ?? [])].map(movieEntryKey));
  return group.versions.filter(
    (v) =>
      own.has(movieEntryKey(v.movie)) ||
      !out ||
      v.movie.category_id === undefined ||
      !out.has(String(v.movie.category_id)),
  );
}

type ChoiceState = Pick<
  AppData,
  | "resumePositions"
  | "movieVersions"
  | "audioLanguage"
  | "locale"
  | "source"
  | "profiles"
  | "activeProfileId"
>;

export function filmPosition(
  film: Pick<Movie, "stream_id">,
  state: ChoiceState,
): ResumePosition | undefined {
  const key = resumeKey("movie", film.stream_id, state);
  return key !== null && Object.hasOwn(state.resumePositions, key)
    ? state.resumePositions[key]
    : undefined;
}

/** The version the viewer picked, else the best one for them. */
export function chosenVersion(
  shown: readonly FilmVersion[],
  group: FilmGroup | undefined,
  film: Movie,
  entry: readonly Movie[] | undefined,
  pick: string | undefined,
  state: ChoiceState,
): FilmVersion | undefined {
  const picked =
    pick === undefined ? undefined : shown.find((v) => movieEntryKey(v.movie) === pick);
  if (picked) return picked;
  const key = group?.key;
  const remembered: RememberedVersion | undefined =
    key && Object.hasOwn(state.movieVersions, key) ? state.movieVersions[key] : undefined;
  return chooseMovieVersion(shown, {
    entry: entry && entry.length > 0 ? entry : [film],
    positionOf: (m) => filmPosition(m, state),
    remembered,
    audio: state.audioLanguage ?? state.locale,
  });
}

/** Only a keyed group showing two or more versions remembers the choice. */
export function remembersChoice(group: FilmGroup | undefined, shown: readonly unknown[]): boolean {
  return !!group?.key && shown.length >= 2;
}

export function versionTags(version: FilmVersion | undefined, locale: string): string[] {
  if (!version) return [];
  const { quality, hdr, language } = version.tags;
  const short = language ? versionTextsFor(locale).languages[language] : undefined;
  return [quality === 4 ? "4K" : "", hdr ?? "", short ?? ""].filter(Boolean);
}

/** The favourite ids a toggle adds or removes: the played film, or every version that is one. */
export function favouriteToggle(
  all: readonly Movie[],
  played: Movie,
  favourites: readonly number[],
): { favourite: boolean; toggle: number[] } {
  const marked = new Set(favourites);
  const ids = [...new Set(all.map((m) => m.stream_id))].filter((id) => marked.has(id));
  return ids.length > 0
    ? { favourite: true, toggle: ids }
    : { favourite: false, toggle: [played.stream_id] };
}

/** Writes the film into the player and starts it anew; 0 is an explicit start at the beginning. */
export function startFilm(film: Movie, address: string, resumeAt: number | undefined): void {
  appStore.getState().setPlayer({
    url: address,
    title: film.name,
    movieId: film.stream_id,
    resumeAt,
    channelId: undefined,
    embeddedUrl: undefined,
    notice: undefined,
    minimized: undefined,
    mode: undefined,
    sessionId: undefined,
    replay: undefined,
    seriesId: undefined,
    episodeId: undefined,
    ended: undefined,
    isPlaying: false,
    isLoading: false,
    error: null,
  });
  void startPlayback();
}

type SynopsisValue = string | Partial<Record<"fr" | "de" | "en" | "it", string>>;

function localised(value: unknown, locale: string): string {
  if (typeof value === "string") return value.trim();
  if (value === null || typeof value !== "object") return "";
  const texts = value as Exclude<SynopsisValue, string>;
  for (const language of [locale, "fr", "en"] as const) {
    const text = (texts as Record<string, unknown>)[language];
    if (typeof text === "string" && text.trim() !== "") return text.trim();
  }
  return "";
}

/** The film's synopsis (else plot) and genre; a value per language yields the interface's. */
export function localisedSynopsis(
  film: Pick<Movie, "synopsis" | "plot" | "genre">,
  locale: string,
): { synopsis: string; genre: string } {
  return {
    synopsis: localised(film.synopsis, locale) || localised(film.plot, locale),
    genre: localised(film.genre, locale),
  };
}
