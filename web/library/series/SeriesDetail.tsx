// The page of one series: the version shown, where the viewer carries on, the episodes, the
// favourite mark and the details of the provider and The Movie Database.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { List, Play, Star } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { appStore } from "../../household/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import { lastEpisodePerSeries } from "../../catalog/historySeries";
import { yearOf } from "../../catalog/titleYears";
import type { Episode, Series } from "../../catalog/types";
import { isAdultItem } from "../../household/parentalFilter";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { resumeKey } from "../../player/resume";
import { noteOriginalLanguage } from "../../player/trackLanguages";
import { ActorPage } from "../actor/ActorPage";
import { castFromText, ratingFacts, type DetailPerson } from "../details/facts";
import { MediaDetailLayout } from "../details/MediaDetailLayout";
import { EpisodesPage } from "../episodes/EpisodesPage";
import { playEpisode } from "../episodes/playlist";
import { useCataloguesReady } from "../metadata/useCataloguesReady";
import { useSeriesInfo } from "../metadata/useProviderDetails";
import { useTmdbDetails } from "../metadata/useTmdbDetails";
import { TrailerButton } from "../trailers/TrailerButton";
import { noteSeriesOpened } from "./newEpisodeChecker";
import { isFollowedSeries } from "./newEpisodes";
import { SeriesVersionChips, usePrimaryFocusHold } from "./SeriesVersionChips";
import { carryOnLabel, carryOnOf, fallbackCarryOnOf } from "./seriesRules";
import { useSeriesVersions } from "./useSeriesVersions";

interface SeriesDetailProps {
  series: Series;
  /** The catalogue entries the caller's row stands for. */
  entry?: readonly Series[];
  /** Categories whose versions are not offered. */
  out?: ReadonlySet<string>;
  onClose: () => void;
}

const nextFrame = (run: () => void) => requestAnimationFrame(run);

function findEpisode(seasons: readonly { episodes: Episode[] }[], id: number) {
  for (const season of seasons) for (const e of season.episodes ?? []) if (e.id === id) return e;
  return undefined;
}

export function SeriesDetail({ series: activated, entry, out, onClose }: SeriesDetailProps) {
  useCataloguesReady(["series"]);
  const versions = useSeriesVersions(activated, entry, out);
  const series = versions.series;
  const info = useSeriesInfo(series.series_id);
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const base = baseTexts(locale);
  const s = appStore(
    useShallow((st) => ({
      resumePositions: st.resumePositions,
      watched: st.watched,
      activeProfileId: st.activeProfileId,
      source: st.source,
      profiles: st.profiles,
    })),
  );
  const followed = appStore((st) => isFollowedSeries(st, series.series_id));
  const metadata = info.data?.metadata;

  const year = yearOf(metadata?.releaseDate) ?? yearOf(series.releaseDate);
  const adult = isAdultItem("series", series);
  const query = useMemo(
    () => (adult ? null : { id: metadata?.tmdb, title: series.name, year }),
    [adult, metadata?.tmdb, series.name, year],
  );
  const tmdb = useTmdbDetails("tv", query, !info.loading || s.source !== "xtream");

  const carry = useMemo(
    () =>
      info.data
        ? carryOnOf(info.data.seasons, s.resumePositions, s.watched, (id) =>
            resumeKey("episode", id, s),
          )
        : null,
    [info.data, s],
  );
  const fallback = useMemo(
    () =>
      info.loading
        ? fallbackCarryOnOf(
            lastEpisodePerSeries(s.resumePositions, s.activeProfileId).get(series.series_id),
          )
        : undefined,
    [info.loading, s.resumePositions, s.activeProfileId, series.series_id],
  );

  const [pending, setPending] = useState<number>();
  const [episodesOpen, setEpisodesOpen] = useState(false);
  const [person, setPerson] = useState<DetailPerson | null>(null);

  const { remember } = versions;
  const start = useCallback(
    (episode: Episode) => {
      remember();
      playEpisode(series, episode, { seasons: info.data?.seasons });
    },
    [remember, series, info.data],
  );

  // A carry-on asked for while the info loaded plays once it arrives; a failure plays nothing.
  useEffect(() => {
    if (pending === undefined || !info.data) return;
    setPending(undefined);
    const episode = findEpisode(info.data.seasons, pending);
    if (episode) playEpisode(series, episode, { seasons: info.data.seasons });
  }, [pending, info.data, series]);

  useEffect(() => {
    if (tmdb?.originalLanguage)
      noteOriginalLanguage("series", series.series_id, tmdb.originalLanguage);
  }, [tmdb?.originalLanguage, series.series_id]);

  useEffect(() => {
    if (followed) noteSeriesOpened(series, info.data);
  }, [followed, series, info.data]);

  const carryRef = useRef<HTMLButtonElement>(null);
  const episodesRef = useRef<HTMLButtonElement>(null);
  const hasCarry = !!(carry || fallback);
  const focusedCarry = useRef(false);
  useEffect(() => {
    if (!hasCarry || focusedCarry.current) return;
    focusedCarry.current = true;
    const frame = nextFrame(() => {
      const focused = document.activeElement;
      if (!focused || focused === document.body || focused === episodesRef.current)
        carryRef.current?.focus();
    });
    return () => cancelAnimationFrame(frame);
  }, [hasCarry]);

  const closeEpisodes = useCallback(() => {
    setEpisodesOpen(false);
    nextFrame(() => (carryRef.current ?? episodesRef.current)?.focus());
  }, []);

  const hold = usePrimaryFocusHold();
  const carryTexts = { resume: texts.resume, watch: base.movies.watch, watchedOn: texts.watchedOn };
  const waitingTmdb = tmdb === undefined && query !== null;
  const genre = metadata?.genre || series.genre || tmdb?.genres.join(", ") || "";
  const facts = ratingFacts(locale, {
    tmdb,
    rating: metadata?.rating || series.rating,
    added: series.last_modified,
  });
  const plot =
    metadata?.plot ||
    series.plot ||
    tmdb?.overview ||
    (tmdb === undefined ? "" : base.movies.noSynopsis);
  const cast: DetailPerson[] =
    tmdb?.cast && tmdb.cast.length > 0 ? tmdb.cast : castFromText(metadata?.cast || series.cast);
  const primary = carry || fallback;

  const actions = (
    <>
      {primary ? (
        <Button
          ref={carryRef}
          data-media-primary=""
          data-carry-on=""
          onClick={() => {
            if (carry) start(carry.episode);
            else if (fallback) setPending(fallback.id);
          }}
        >
          <Play aria-hidden="true" className="h-5 w-5" />
          {carryOnLabel(carry ?? { kind: "fallback", last: fallback! }, carryTexts)}
        </Button>
      ) : null}
      <Button
        ref={episodesRef}
        variant={primary ? "secondary" : "default"}
        data-media-primary={primary ? undefined : ""}
        data-episodes-button=""
        onClick={() => setEpisodesOpen(true)}
      >
        {primary ? (
          <List aria-hidden="true" className="h-5 w-5" />
        ) : (
          <Play aria-hidden="true" className="h-5 w-5" />
        )}
        {primary ? texts.episodesButton : base.movies.watch}
      </Button>
      <TrailerButton candidates={[metadata?.trailer, tmdb?.trailer]} waiting={waitingTmdb} />
      <Button
        variant="secondary"
        aria-pressed={versions.favorite}
        data-favorite=""
        onClick={versions.toggleFavorite}
      >
        <Star
          aria-hidden="true"
          className="h-5 w-5"
          fill={versions.favorite ? "currentColor" : "none"}
        />
        {base.movies.favorite}
      </Button>
    </>
  );

  return (
    <MediaDetailLayout
      title={displayTitle(series.name, "series")}
      onClose={onClose}
      poster={series.cover || metadata?.poster || tmdb?.poster}
      backdrop={tmdb?.backdrop || metadata?.backdrop}
      logo={tmdb?.logo}
      meta={[year ?? tmdb?.year ?? "", genre]}
      score={facts.score}
      length={facts.length}
      added={facts.added}
      tags={versions.tags}
      plot={plot}
      actions={actions}
      versions={<SeriesVersionChips versions={versions} hold={hold} />}
      cast={cast}
      images={tmdb?.images ?? []}
      tmdb={!!tmdb}
      onPerson={setPerson}
    >
      <span hidden data-series-detail={series.series_id} />
      {episodesOpen ? (
        <EpisodesPage
          series={series}
          seasons={info.data?.seasons ?? []}
          loading={info.loading}
          error={info.error ?? null}
          onReload={info.reload}
          start={carry?.episode}
          backdrop={tmdb?.backdrop || metadata?.backdrop}
          poster={metadata?.poster || series.cover || tmdb?.poster}
          onWatch={start}
          onClose={closeEpisodes}
        />
      ) : null}
      {person ? <ActorPage person={person} onClose={() => setPerson(null)} /> : null}
    </MediaDetailLayout>
  );
}
