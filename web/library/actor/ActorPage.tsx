// The page of one person: the films and series of the subscription they play in, found from
// The Movie Database's credits, else by name in the catalogue's cast texts.
import { useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { LoaderCircle, UserRound, X } from "lucide-react";
import { Modal } from "../../foundation/components/Modal";
import { PosterGrid } from "../../foundation/navigation/grid/PosterGrid";
import type { PosterFields } from "../../foundation/navigation/grid/GridPoster";
import { appStore } from "../../household/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { TMDB_ATTRIBUTION } from "../../catalog/tmdb";
import type { Movie, Series } from "../../catalog/types";
import type { MovieVersionGroups, SeriesVersionGroups } from "../../catalog/versionGroups";
import {
  actorSearchJob,
  actorTitlesByYearInSlices,
  castLinesInSlices,
} from "../../catalog/worker/actorSearch";
import { runActorSearch } from "../../catalog/worker/runActorSearch";
import { isAdultItem } from "../../household/parentalFilter";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { useMovieGroupsSoon } from "../film/filmChoices";
import { TitlePagesContext } from "../details/titlePages";
import { rememberedCasts } from "../metadata/artMemo";
import { tmdbPerson } from "../metadata/tmdbLookups";
import { useCataloguesReady } from "../metadata/useCataloguesReady";
import type { CastMember, TmdbPerson } from "../metadata/tmdbTypes";
import { useContentFilter } from "../search/searchHooks";
import { useSeriesGroupsSoon } from "../series/seriesGroups";
import {
  catalogueYear,
  actorRowsInSlices,
  collapseActorTitles,
  creditsNewestFirst,
  isSeriesTitle,
  matchCreditsInSlices,
  visibleTitles,
  type ActorRows,
  type ActorTitle,
} from "./actorTitles";

/** A member from The Movie Database, or one read from the provider's cast text (no id). */
type ActorPerson = Pick<CastMember, "name" | "role"> & Partial<CastMember>;

interface ActorPageProps {
  person: ActorPerson;
  onClose: () => void;
}

/** The person's answer: undefined while it is awaited, null when there is none. */
function usePersonAnswer(id: number | undefined, locale: string): TmdbPerson | null | undefined {
  const [answer, setAnswer] = useState<{ key: string; person: TmdbPerson | null }>();
  const key = `${id}:${locale}`;
  useEffect(() => {
    if (id === undefined) return;
    let live = true;
    tmdbPerson(id, locale).then(
      (person) => live && setAnswer({ key, person }),
      () => live && setAnswer({ key, person: null }),
    );
    return () => {
      live = false;
    };
  }, [id, locale, key]);
  if (id === undefined) return null;
  return answer?.key === key ? answer.person : undefined;
}

/** Work between two pauses of the page's walks over whole catalogues, in ms. */
const SLICE_MS = 8;

interface ByName {
  name: string;
  films: readonly Movie[];
  series: readonly Series[];
  items: ActorTitle[];
}

/** The titles whose cast names the person, searched in the catalogue worker. */
function useTitlesByName(name: string, enabled: boolean): ActorTitle[] | undefined {
  const ready = useCataloguesReady(["movies", "series"], enabled);
  const films = appStore((s) => s.movies);
  const series = appStore((s) => s.series);
  const subscription = appStore(activeXtreamSubscription);
  const [found, setFound] = useState<ByName>();
  useEffect(() => {
    if (!enabled || !ready) return;
    const controller = new AbortController();
    const { signal } = controller;
    const extras = subscription ? rememberedCasts(subscription) : [];
    // Whole catalogues are walked a slice at a time, the page's frame shown meanwhile.
    const options = { signal, sliceMs: SLICE_MS };
    void (async () => {
      await castLinesInSlices(films, series, options);
      const ids = await runActorSearch(actorSearchJob(name, films, series, extras), signal).catch(
        () => [] as string[],
      );
      signal.throwIfAborted();
      const items = await actorTitlesByYearInSlices(ids, films, series, options);
      if (!signal.aborted) setFound({ name, films, series, items });
    })().catch(() => {});
    return () => controller.abort();
  }, [enabled, ready, name, films, series, subscription]);
  return found && found.name === name && found.films === films && found.series === series
    ? found.items
    : undefined;
}

/** The credits matched in slices, the title indexes first. */
function useCreditedTitles(
  answer: TmdbPerson | null | undefined,
  films: readonly Movie[],
  series: readonly Series[],
): ActorTitle[] | undefined {
  const [done, setDone] = useState<{
    answer: TmdbPerson;
    films: readonly Movie[];
    series: readonly Series[];
    items: ActorTitle[];
  }>();
  useEffect(() => {
    if (!answer) return;
    const controller = new AbortController();
    const options = { signal: controller.signal, sliceMs: SLICE_MS };
    matchCreditsInSlices(creditsNewestFirst(answer.credits), films, series, options).then(
      (items) => {
        if (!controller.signal.aborted) setDone({ answer, films, series, items });
      },
      () => {},
    );
    return () => controller.abort();
  }, [answer, films, series]);
  if (!answer || !done) return undefined;
  return done.answer === answer && done.films === films && done.series === series
    ? done.items
    : undefined;
}

/** Found titles from which on the rows are made in slices, after the render. */
const LONG_FOUND = 5_000;

/**
 * The tiles of the found titles: what the viewer may see, one per work. A long list's are made
 * in slices; until they are, the page shows its frame as while the titles are searched.
 */
function useActorRows(
  found: ActorTitle[] | undefined,
  filter: ReturnType<typeof useContentFilter>,
  movieGroups: MovieVersionGroups | null,
  seriesGroups: SeriesVersionGroups | null,
): ActorRows | undefined {
  const long = !!found && found.length >= LONG_FOUND;
  const titleFilter = useMemo(() => {
    const state = appStore.getState();
    return {
      outMovies: filter.out.movies,
      outSeries: filter.out.series,
      isAdult: (kind: "movies" | "series", item: ActorTitle) => isAdultItem(kind, item, state),
    };
  }, [filter]);
  const now = useMemo(
    () =>
      found && !long
        ? collapseActorTitles(visibleTitles(found, titleFilter), movieGroups, seriesGroups)
        : undefined,
    [found, long, titleFilter, movieGroups, seriesGroups],
  );
  const [made, setMade] = useState<{ inputs: unknown[]; rows: ActorRows }>();
  useEffect(() => {
    if (!found || !long) return;
    const controller = new AbortController();
    const inputs = [found, titleFilter, movieGroups, seriesGroups];
    const options = { signal: controller.signal, sliceMs: SLICE_MS };
    actorRowsInSlices(found, titleFilter, movieGroups, seriesGroups, options).then(
      (rows) => setMade({ inputs, rows }),
      () => {},
    );
    return () => controller.abort();
  }, [found, long, titleFilter, movieGroups, seriesGroups]);
  if (!long) return now;
  const current = [found, titleFilter, movieGroups, seriesGroups];
  return made && made.inputs.every((input, i) => input === current[i]) ? made.rows : undefined;
}

function posterOf(item: ActorTitle): PosterFields {
  const series = isSeriesTitle(item);
  const year = catalogueYear(item);
  return {
    id: series ? `s${item.series_id}` : `m${item.stream_id}`,
    name: displayTitle(item.name, series ? "series" : "movie"),
    image: series ? item.cover : item.stream_icon,
    year: year === undefined ? " " : String(year),
  };
}

interface TitlePageProps {
  open: ActorTitle;
  entry: ActorTitle[] | undefined;
  out: ReadonlySet<string>;
  onClose: () => void;
}

/** The film or series page opened from the actor's titles. */
function TitlePage({ open, entry, out, onClose }: TitlePageProps) {
  const pages = useContext(TitlePagesContext);
  if (!pages) throw new Error("an actor page opens a title only under a TitlePagesProvider");
  if (isSeriesTitle(open))
    return (
      <pages.SeriesDetail series={open} entry={entry as Series[] | undefined} onClose={onClose} />
    );
  return (
    <pages.MovieDetail
      movie={open}
      entry={(entry as Movie[] | undefined) ?? [open]}
      out={out}
      onClose={onClose}
    />
  );
}

export function ActorPage({ person, onClose }: ActorPageProps) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const closeText = seriesControlsTexts(locale).controls.close;
  const answer = usePersonAnswer(person.id, locale);
  const byName = answer === null;
  const named = useTitlesByName(person.name, byName);
  const films = appStore((s) => s.movies);
  const series = appStore((s) => s.series);
  const credited = useCreditedTitles(answer, films, series);
  const found = byName ? named : credited;

  const filter = useContentFilter();
  // The page's frame shows at once; the titles follow once a long catalogue is grouped.
  const movieGroups = useMovieGroupsSoon();
  const seriesGroups = useSeriesGroupsSoon();
  const grouping = (films.length > 0 && !movieGroups) || (series.length > 0 && !seriesGroups);
  const rows = useActorRows(grouping ? undefined : found, filter, movieGroups, seriesGroups);

  const [open, setOpen] = useState<ActorTitle | null>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  // The close button holds the focus while the titles load, until the viewer presses a key.
  const closeHeld = useRef(true);
  const count = rows?.items.length ?? 0;
  useEffect(() => {
    if (count === 0) return;
    const page = pageRef.current?.closest("dialog");
    const focused = document.activeElement;
    const own =
      focused === page ||
      focused === pageRef.current ||
      (closeHeld.current && !!focused?.hasAttribute("data-actor-close"));
    if (page && focused && !own && page.contains(focused)) return;
    page?.querySelector<HTMLElement>('[data-catalog-index="0"]')?.focus();
  }, [count]);

  const select = useCallback((item: ActorTitle) => setOpen(item), []);
  const close = useCallback(() => setOpen(null), []);
  const photo = answer?.photo ?? person.photo;
  const status =
    rows === undefined
      ? texts.actorLoading
      : count === 0
        ? texts.actorNone
        : count === 1
          ? texts.actorAvailableOne
          : fillText(texts.actorAvailable, { n: count });

  return (
    <Modal
      open
      bare
      onClose={onClose}
      label={person.name}
      mediaNavigation
      rows
      initialFocus={count > 0 ? '[data-catalog-index="0"]' : "[data-actor-close]"}
      className="flex h-[100dvh] max-h-none w-screen max-w-none flex-col p-7"
    >
      {/* The frame shows at once; the close button holds the focus until the first tile shows. */}
      <div
        ref={pageRef}
        data-actor-page={person.name}
        onKeyDownCapture={() => (closeHeld.current = false)}
        className="flex min-h-0 flex-1 flex-col outline-none"
      >
        <button
          type="button"
          data-actor-close=""
          aria-label={closeText}
          title={closeText}
          onClick={onClose}
          className="absolute right-6 top-6 flex h-11 w-11 items-center justify-center rounded-full bg-ink/15 text-ink hover:bg-ink/25"
        >
          <X aria-hidden="true" className="h-5 w-5" />
        </button>
        <header className="flex items-center gap-5 px-6 pb-2">
          {photo ? (
            <img src={photo} alt="" className="h-20 w-20 rounded-full object-cover" />
          ) : (
            <span className="flex h-20 w-20 items-center justify-center rounded-full bg-surface-3">
              <UserRound aria-hidden="true" className="h-10 w-10" />
            </span>
          )}
          <div className="min-w-0">
            <h2 className="truncate text-3xl font-semibold">{person.name}</h2>
            <p data-actor-status="" className="flex items-center gap-2 text-ink-soft">
              {rows === undefined ? (
                <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
              ) : null}
              {status}
            </p>
          </div>
        </header>
        {rows && count > 0 ? (
          <PosterGrid
            items={rows.items}
            memoryKey={`actor:${person.id ?? person.name}`}
            poster={posterOf}
            onSelect={select}
            label={person.name}
            emptyLabel=""
          />
        ) : (
          <div className="flex-1" />
        )}
        <footer data-actor-footer="" className="px-6 pt-2 text-sm text-ink-soft">
          {byName ? texts.actorByName : TMDB_ATTRIBUTION}
        </footer>
      </div>
      {open ? (
        <TitlePage
          open={open}
          entry={rows?.members.get(open)}
          out={filter.out.movies}
          onClose={close}
        />
      ) : null}
    </Modal>
  );
}
