// The page of one series: the version shown, where the viewer carries on, the episodes, the
// favourite mark and the details of the provider and The Movie Database.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { List, Play, Star } from "lucide-react";
import { Modal } from "../../app/components/Modal";
import { appStore } from "../../app/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import { lastEpisodePerSeries } from "../../catalog/historySeries";
import { yearOf } from "../../catalog/titleYears";
import type { Episode, Series } from "../../catalog/types";
import { isAdultItem } from "../../household/parentalFilter";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n";
import { resumeKey } from "../../player/resume";
import { noteOriginalLanguage } from "../../player/trackLanguages";
import { ActorPage, type ActorPerson } from "../actor/ActorPage";
import { playEpisode } from "../episodes/playlist";
import { useCataloguesReady, useSeriesInfo, useTmdbDetails } from "../metadata";
import { noteSeriesOpened } from "./newEpisodeChecker";
import { isFollowedSeries } from "./newEpisodes";
import { SeriesEpisodesStandIn } from "./SeriesEpisodesStandIn";
import { SeriesVersionChips, usePrimaryFocusHold } from "./SeriesVersionChips";
import { carryOnLabel, carryOnOf, fallbackCarryOnOf } from "./seriesRules";
import { useSeriesVersions } from "./useSeriesVersions";

export interface SeriesDetailProps {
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

function castOfText(text: string | undefined): ActorPerson[] {
  if (!text) return [];
  return text
    .split(/[,;/|\n]/)
    .map((name) => name.trim())
    .filter((name) => name !== "")
    .slice(0, 20)
    .map((name) => ({ name, role: "" }));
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
  const [person, setPerson] = useState<ActorPerson | null>(null);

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
  const title = displayTitle(series.name, "series");
  const poster = series.cover || metadata?.poster || tmdb?.poster;
  const backdrop = tmdb?.backdrop || metadata?.backdrop;
  const genre = metadata?.genre || series.genre || tmdb?.genres.join(", ");
  const meta = [year ?? tmdb?.year, genre].filter(Boolean).join(" · ");
  const plot =
    metadata?.plot ||
    series.plot ||
    tmdb?.overview ||
    (tmdb === undefined ? "" : base.movies.noSynopsis);
  const cast: ActorPerson[] =
    tmdb?.cast && tmdb.cast.length > 0 ? tmdb.cast : castOfText(metadata?.cast || series.cast);

  return (
    <Modal
      open
      onClose={onClose}
      label={title}
      mediaNavigation
      rows
      initialFocus="[data-media-primary]"
      className="h-[100dvh] max-h-none w-screen max-w-none p-0"
    >
      <div
        data-series-detail={series.series_id}
        className="relative min-h-full bg-cover bg-center"
        style={backdrop ? { backgroundImage: `url("${encodeURI(backdrop)}")` } : undefined}
      >
        <div className="flex min-h-full gap-8 bg-[rgb(6_6_9/78%)] p-10">
          {poster ? (
            <img src={poster} alt="" className="h-80 w-52 shrink-0 rounded-lg object-cover" />
          ) : null}
          <div className="flex min-w-0 flex-col gap-4">
            <h2 className="text-4xl font-semibold">{title}</h2>
            {meta ? <p className="text-ink-soft">{meta}</p> : null}
            {versions.tags.length > 0 ? (
              <p data-version-tags="" className="flex gap-2 text-sm">
                {versions.tags.map((tag) => (
                  <span key={tag} className="rounded border border-line-strong px-2">
                    {tag}
                  </span>
                ))}
              </p>
            ) : null}
            <SeriesVersionChips versions={versions} hold={hold} />
            <div data-media-actions="" className="flex flex-wrap gap-3">
              {carry || fallback ? (
                <button
                  ref={carryRef}
                  type="button"
                  data-media-primary=""
                  data-carry-on=""
                  className="g-button flex items-center gap-2"
                  onClick={() => {
                    if (carry) start(carry.episode);
                    else if (fallback) setPending(fallback.id);
                  }}
                >
                  <Play aria-hidden="true" className="h-5 w-5" />
                  {carryOnLabel(
                    carry ?? { kind: "fallback", last: fallback as NonNullable<typeof fallback> },
                    carryTexts,
                  )}
                </button>
              ) : null}
              <button
                ref={episodesRef}
                type="button"
                data-media-primary={carry || fallback ? undefined : ""}
                data-episodes-button=""
                className="g-button flex items-center gap-2"
                onClick={() => setEpisodesOpen(true)}
              >
                {carry || fallback ? (
                  <List aria-hidden="true" className="h-5 w-5" />
                ) : (
                  <Play aria-hidden="true" className="h-5 w-5" />
                )}
                {carry || fallback ? texts.episodesButton : base.movies.watch}
              </button>
              <button
                type="button"
                aria-pressed={versions.favorite}
                data-favorite=""
                className="g-button flex items-center gap-2"
                onClick={versions.toggleFavorite}
              >
                <Star
                  aria-hidden="true"
                  className="h-5 w-5"
                  fill={versions.favorite ? "currentColor" : "none"}
                />
                {base.movies.favorite}
              </button>
            </div>
            <p data-plot="" className="max-w-prose whitespace-pre-line">
              {plot}
            </p>
            {cast.length > 0 ? (
              <div data-cast="" className="flex flex-wrap gap-2">
                {cast.map((member, i) => (
                  <button
                    key={`${member.id ?? ""}|${member.name}|${i}`}
                    type="button"
                    data-cast-member=""
                    className="g-chip rounded-full px-3 py-1"
                    onClick={() => setPerson(member)}
                  >
                    {member.name}
                  </button>
                ))}
              </div>
            ) : null}
          </div>
        </div>
      </div>
      {episodesOpen ? (
        <SeriesEpisodesStandIn
          series={series}
          seasons={info.data?.seasons ?? []}
          loading={info.loading}
          error={info.error}
          reload={info.reload}
          startEpisode={carry?.episode}
          onStart={start}
          onClose={closeEpisodes}
        />
      ) : null}
      {person ? <ActorPage person={person} onClose={() => setPerson(null)} /> : null}
    </Modal>
  );
}
