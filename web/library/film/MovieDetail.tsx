// The page of one film: its versions, resume or start over, the trailer, the favourite and the
// provider's and The Movie Database's details in the shared layout.
import { useEffect, useMemo, useState } from "react";
import { Check, Play, Star } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { displayTitle } from "../../catalog/displayTitles";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { yearOf } from "../../catalog/titleYears";
import type { Movie } from "../../catalog/types";
import { movieEntryKey } from "../../catalog/versionChoice";
import { movieTmdbId } from "../../catalog/versionIds";
import { versionLabels, versionTextsFor } from "../../catalog/versionLabels";
import { versionTagsKey } from "../../catalog/versionScore";
import { streamAddress } from "../../catalog/xtream/streamAddress";
import { trailerUrl } from "../../catalog/xtream/trailer";
import { isAdultItem } from "../../household/parentalFilter";
import { baseTexts } from "../../i18n/base";
import { shortTexts } from "../../foundation/time/shortTexts";
import { matchTexts } from "../details/matchTexts";
import { noteOriginalLanguage } from "../../player/trackLanguages";
import { ActorPage } from "../actor/ActorPage";
import {
  castFromText,
  providerText,
  ratingFacts,
  resumeText,
  type DetailPerson,
} from "../details/facts";
import { MediaDetailLayout } from "../details/MediaDetailLayout";
import { useCataloguesReady } from "../metadata/useCataloguesReady";
import { useVodInfo } from "../metadata/useProviderDetails";
import { useTmdbDetails } from "../metadata/useTmdbDetails";
import { TrailerButton } from "../trailers/TrailerButton";
import {
  chosenVersion,
  favouriteToggle,
  filmPosition,
  groupOf,
  localisedSynopsis,
  remembersChoice,
  shownVersions,
  startFilm,
  useMovieGroupsSoon,
  versionTags,
} from "./filmChoices";

interface MovieDetailProps {
  movie?: Movie | null;
  /** The catalogue entries the opener's row stands for: always offered, preferred. */
  entry?: readonly Movie[];
  /** Categories whose versions are not offered; every version is when absent. */
  out?: ReadonlySet<string>;
  /** Opened to watch from the beginning. */
  fromStart?: boolean;
  onClose: () => void;
}

const PRIMARY = "[data-media-primary]";
const MOVIE_KINDS = ["movies"] as const;

const firstText = (...values: unknown[]) => {
  for (const value of values) {
    const text = typeof value === "string" ? value.trim() : "";
    if (text) return text;
  }
  return "";
};

/** The provider writes a film's length in minutes, as a number or a text. */
const minutesText = (minutes: string) => (minutes === "" ? undefined : `${minutes} min`);

export function MovieDetail(props: MovieDetailProps) {
  if (!props.movie) return null;
  return <FilmPage {...props} movie={props.movie} />;
}

function FilmPage({
  movie,
  entry,
  out,
  fromStart = false,
  onClose,
}: MovieDetailProps & { movie: Movie }) {
  const locale = appStore((s) => s.locale);
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  const favourites = appStore((s) => s.movieFavorites);
  const categories = appStore((s) => s.movieCategories);
  const choiceState = appStore(
    useShallow((s) => ({
      resumePositions: s.resumePositions,
      movieVersions: s.movieVersions,
      audioLanguage: s.audioLanguage,
      locale: s.locale,
      source: s.source,
      profiles: s.profiles,
      activeProfileId: s.activeProfileId,
    })),
  );
  const [pick, setPick] = useState<string>();
  const [person, setPerson] = useState<DetailPerson | null>(null);
  useCataloguesReady(MOVIE_KINDS);

  const info = useVodInfo(movie.stream_id);
  const year = yearOf(info?.releaseDate) ?? providerText(movie.year);
  const adult = isAdultItem("movies", movie);
  const query = useMemo(
    () =>
      adult
        ? null
        : { id: info?.tmdb || movieTmdbId(movie), title: movie.name, year: year || undefined },
    [adult, info?.tmdb, movie, year],
  );
  const tmdb = useTmdbDetails("movie", query, info !== undefined || source !== "xtream");

  // The page shows at once; its other versions join once a long catalogue is grouped.
  const groups = useMovieGroupsSoon();
  const group = groupOf(groups, movie);
  const shown = useMemo(() => shownVersions(group, movie, entry, out), [group, movie, entry, out]);
  const chosen = chosenVersion(shown, group, movie, entry, pick, choiceState);
  const played = chosen?.movie ?? movie;
  const all = group ? group.versions.map((v) => v.movie) : [movie];
  const address = streamAddress({ ...played, stream_type: "movie" }, subscription);
  const position = filmPosition(played, choiceState);

  const originalLanguage = tmdb?.originalLanguage;
  useEffect(() => {
    if (!originalLanguage) return;
    noteOriginalLanguage("movie", movie.stream_id, originalLanguage);
    for (const v of shown) noteOriginalLanguage("movie", v.movie.stream_id, originalLanguage);
  }, [originalLanguage, movie.stream_id, shown]);

  const start = (resumeAt: number | undefined) => {
    if (!address) return;
    if (chosen && group?.key && remembersChoice(group, shown))
      appStore
        .getState()
        .rememberMovieVersion(group.key, chosen.movie.stream_id, versionTagsKey(chosen.tags));
    startFilm(played, address, resumeAt);
  };

  const movieTexts = baseTexts(locale).movies;
  const synopsis = localisedSynopsis(movie, locale);
  const facts = ratingFacts(locale, {
    tmdb,
    rating: firstText(info?.rating) || movie.rating,
    duration: firstText(info?.duration) || minutesText(providerText(movie.duration)),
    added: movie.added,
  });
  const plot =
    firstText(info?.plot, synopsis.synopsis, tmdb?.overview) ||
    (tmdb === undefined ? "" : movieTexts.noSynopsis);
  const tmdbCast = tmdb?.cast ?? [];
  const cast: DetailPerson[] =
    tmdbCast.length > 0
      ? tmdbCast
      : castFromText(info?.cast).length > 0
        ? castFromText(info?.cast)
        : castFromText(movie.cast);
  const { favourite, toggle } = favouriteToggle(all, played, favourites);

  const primaryText = fromStart
    ? matchTexts(locale).fromStart
    : position
      ? resumeText(locale, position)
      : movieTexts.watch;
  // An explicit 0 also makes mpv begin at the beginning.
  const primaryStart = fromStart ? 0 : position ? position.time : undefined;

  const actions = (
    <>
      <Button size="lg" data-media-primary disabled={!address} onClick={() => start(primaryStart)}>
        <Play aria-hidden="true" className="h-5 w-5" />
        {primaryText}
      </Button>
      {fromStart && position ? (
        <Button
          size="lg"
          variant="secondary"
          disabled={!address}
          data-media-resume
          onClick={() => start(position.time)}
        >
          {resumeText(locale, position)}
        </Button>
      ) : null}
      <TrailerButton
        candidates={[trailerUrl(info?.trailer), tmdb?.trailer]}
        waiting={tmdb === undefined}
      />
      <Button
        variant="secondary"
        aria-pressed={favourite}
        data-media-favourite
        onClick={() => toggle.forEach((id) => appStore.getState().toggleMovieFavorite(id))}
      >
        <Star aria-hidden="true" className={cn("h-5 w-5", favourite && "fill-current")} />
        {movieTexts.favorite}
      </Button>
    </>
  );

  const versionText = versionTextsFor(locale);
  const names = categoryDisplayNames(categories);
  const labels = shown.length >= 2 ? versionLabels(shown, versionText, (id) => names.get(id)) : [];
  const versions =
    shown.length >= 2 ? (
      <div
        role="group"
        aria-label={versionText.title}
        className="flex flex-wrap items-center gap-2"
        data-media-versions
      >
        <span className="text-sm text-ink-soft">
          {shortTexts.text(locale, "versions", { n: shown.length })}
        </span>
        {shown.map((v, i) => {
          const pressed = v === chosen;
          return (
            <Button
              key={movieEntryKey(v.movie)}
              size="sm"
              variant={pressed ? "default" : "outline"}
              aria-pressed={pressed}
              data-version={movieEntryKey(v.movie)}
              onClick={(event) => {
                setPick(movieEntryKey(v.movie));
                event.currentTarget.closest("dialog")?.querySelector<HTMLElement>(PRIMARY)?.focus();
              }}
            >
              {pressed ? <Check aria-hidden="true" className="h-4 w-4" /> : null}
              {labels[i]}
            </Button>
          );
        })}
      </div>
    ) : undefined;

  const poster = firstText(
    movie.stream_icon,
    all.find((m) => firstText(m.stream_icon))?.stream_icon,
    info?.poster,
    tmdb?.poster,
  );
  const genre =
    firstText(info?.genre, synopsis.genre) || (tmdb?.genres ?? []).filter(Boolean).join(", ");

  return (
    <MediaDetailLayout
      title={displayTitle(movie.name, "movie")}
      onClose={onClose}
      poster={poster || undefined}
      backdrop={firstText(tmdb?.backdrop, info?.backdrop) || undefined}
      logo={tmdb?.logo}
      meta={[year || firstText(tmdb?.year), genre]}
      score={facts.score}
      length={facts.length}
      added={facts.added}
      tags={versionTags(chosen, locale)}
      plot={plot}
      actions={actions}
      versions={versions}
      cast={cast}
      images={tmdb?.images ?? []}
      tmdb={!!tmdb}
      onPerson={setPerson}
    >
      <span hidden data-movie-detail={movie.stream_id} />
      {person ? <ActorPage person={person} onClose={() => setPerson(null)} /> : null}
    </MediaDetailLayout>
  );
}
