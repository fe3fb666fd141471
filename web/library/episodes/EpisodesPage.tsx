// The seasons-and-episodes page the series page opens over itself: a row of season chips over
// a row of episode tiles, both driven by the remote, reopening where the viewer left off.
import {
  memo,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
} from "react";
import { Check, LoaderCircle } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { cn } from "../../foundation/components/cn";
import { useIsTouch } from "../../foundation/display/deviceClasses";
import { getFocusMemory, setFocusMemory } from "../../foundation/navigation/focusMemory";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../../household/state/store";
import { cleanEpisodeTitle, displayTitle } from "../../catalog/displayTitles";
import type { Episode, Season, Series } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import type { Locale } from "../../i18n/locale";
import { mainText, mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { formatDuration, parseDurationMinutes } from "../../foundation/time/durations";
import { shortTexts } from "../../foundation/time/shortTexts";
import { resumeKey } from "../../player/resume";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { DetailBackdrop } from "../details/DetailBackdrop";
import { resumeText } from "../details/facts";
import { webPicture } from "../details/images";

interface EpisodesPageProps {
  series: Series;
  seasons: readonly Season[];
  loading: boolean;
  error: string | null;
  onReload: () => void;
  /** The episode to open on. */
  start?: Episode;
  backdrop?: string;
  poster?: string;
  onWatch: (episode: Episode) => void;
  onClose: () => void;
}

/** The page's memory key; a season's is this, ":" and its number. */
function episodesPageKey(seriesId: number): string {
  const { source, activeProfileId } = appStore.getState();
  return JSON.stringify([source, activeProfileId, "series-season", seriesId]);
}

function seasonLabel(season: Season, locale: Locale): string {
  if (season.name) return season.name;
  const texts = seriesControlsTexts(locale).series;
  return season.number === 0 ? texts.specials : `${texts.season} ${season.number}`;
}

function episodeCode(locale: Locale, episode: Episode): string {
  const code = shortTexts.text(locale, "episode", { s: episode.season, e: episode.number });
  const length = formatDuration(locale, parseDurationMinutes(episode.duration));
  return length ? `${code} · ${length}` : code;
}

function episodeName(locale: Locale, series: Series, episode: Episode): string {
  const clean = cleanEpisodeTitle(episode.title ?? "", series.name);
  return clean || `${seriesControlsTexts(locale).series.episode} ${episode.number}`;
}

const tileSelector = (id: number | string) => `[data-episode-id="${id}"]`;
const nextFrame = (step: () => void) => requestAnimationFrame(step);

function stop(event: KeyboardEvent) {
  event.preventDefault();
  event.stopPropagation();
}

interface TileHandlers {
  onKey(event: KeyboardEvent<HTMLElement>, index: number): void;
  onFocus(episode: Episode, tile: HTMLElement): void;
  onWatch(episode: Episode): void;
}

interface EpisodeTileProps {
  episode: Episode;
  index: number;
  series: Series;
  locale: Locale;
  xtream: boolean;
  start: boolean;
  position: ResumePosition | undefined;
  watched: boolean;
  /** Read at event time, so a move along the row redraws only the tiles that changed. */
  handlers: RefObject<TileHandlers>;
}

const EpisodeTile = memo(function EpisodeTile({
  episode,
  index,
  series,
  locale,
  xtream,
  start,
  position,
  watched,
  handlers,
}: EpisodeTileProps) {
  const progress =
    position && position.duration > 0
      ? Math.min(100, (position.time / position.duration) * 100)
      : undefined;
  const picture = webPicture(episode.image);
  return (
    <button
      key={episode.id}
      type="button"
      data-episode-id={episode.id}
      data-focus-id={`episode:${episode.id}`}
      data-episode-start={start ? "" : undefined}
      aria-disabled={xtream ? undefined : true}
      className={cn(
        "g-choice relative flex w-72 shrink-0 flex-col gap-2 rounded-lg p-1 text-left text-ink",
        !xtream && "opacity-50",
      )}
      onKeyDown={(event) => handlers.current.onKey(event, index)}
      onFocus={(event) => handlers.current.onFocus(episode, event.currentTarget)}
      onClick={() => handlers.current.onWatch(episode)}
    >
      <span className="relative block aspect-video w-full overflow-hidden rounded-md bg-surface-2">
        <span
          aria-hidden="true"
          className="absolute inset-0 flex items-center justify-center font-display text-6xl font-bold text-ink/20"
        >
          {episode.number}
        </span>
        {picture ? (
          <img
            src={picture}
            alt=""
            loading="lazy"
            className="absolute inset-0 h-full w-full object-cover"
            onError={(event) => {
              event.currentTarget.hidden = true;
            }}
          />
        ) : null}
        <span className="absolute inset-0 bg-gradient-to-t from-black/60 to-transparent" />
        {progress !== undefined ? (
          <span className="absolute inset-x-0 bottom-0 h-1 bg-ink/20">
            <span
              data-episode-progress
              className="block h-full bg-brand"
              style={{ width: `${progress}%` }}
            />
          </span>
        ) : null}
        {watched ? (
          <span
            data-episode-watched
            className="absolute right-2 top-2 flex items-center gap-1 rounded bg-black/70 px-2 py-0.5 text-xs font-semibold"
          >
            <Check aria-hidden="true" className="h-3 w-3" />
            {mainTexts(locale).watched}
          </span>
        ) : null}
      </span>
      <span className="text-sm text-ink-soft">{episodeCode(locale, episode)}</span>
      <span className="truncate font-semibold">{episodeName(locale, series, episode)}</span>
    </button>
  );
});

export function EpisodesPage(props: EpisodesPageProps) {
  const { series, seasons, loading, error, start, onWatch, onClose } = props;
  const locale = appStore((s) => s.locale);
  const xtream = appStore((s) => s.source === "xtream");
  const resumePositions = appStore((s) => s.resumePositions);
  const watched = appStore((s) => s.watched);
  const touch = useIsTouch();
  const texts = seriesControlsTexts(locale).series;
  const title = displayTitle(series.name, "series");
  const pageKey = useMemo(() => episodesPageKey(series.series_id), [series.series_id]);
  const [selected, setSelected] = useState<number | undefined>(() => {
    if (start) return start.season;
    const remembered = getFocusMemory(pageKey).id;
    return remembered !== undefined ? Number(remembered) : undefined;
  });
  const [described, setDescribed] = useState<Episode | undefined>(start);
  const page = useRef<HTMLDivElement>(null);
  const row = useRef<HTMLDivElement>(null);
  const firstShown = useRef(false);
  const shown = seasons.find((s) => s.number === selected) ?? seasons[0];
  const episodes = shown?.episodes ?? [];
  const seasonKey = (number: number) => `${pageKey}:${number}`;

  // The dialog focuses its first tile as it opens, before the page has placed the focus
  // itself: until then a focused tile is not remembered, or it would replace the tile to return to.
  const placed = useRef(false);

  const focusTile = (season: Season, preferred?: Episode) => {
    // Read now: focusing the first tile in between would overwrite the memory.
    const id = preferred?.id ?? getFocusMemory(seasonKey(season.number)).id;
    nextFrame(() => {
      const root = page.current;
      if (!root) return;
      placed.current = true;
      const tile =
        (id !== undefined && root.querySelector<HTMLElement>(tileSelector(id))) ||
        root.querySelector<HTMLElement>("[data-episode-id]");
      tile?.focus({ preventScroll: true });
    });
  };

  const select = (season: Season) => {
    setSelected(season.number);
    setFocusMemory(pageKey, { id: String(season.number) });
  };

  useEffect(() => {
    if (!shown || firstShown.current) return;
    firstShown.current = true;
    focusTile(shown, start && start.season === shown.number ? start : undefined);
    // Only the first season that shows is focused this way.
  }, [shown]);

  const chips = () => [...(page.current?.querySelectorAll<HTMLElement>("[data-season]") ?? [])];

  const onChipKey = (event: KeyboardEvent<HTMLElement>) => {
    const { key } = event;
    if (key === "ArrowLeft" || key === "ArrowRight") {
      stop(event);
      const all = chips();
      const at = all.indexOf(event.currentTarget);
      const next = all[at + (key === "ArrowRight" ? 1 : -1)];
      if (next) {
        next.focus({ preventScroll: true });
        next.scrollIntoView?.({ block: "nearest", inline: "nearest" });
      }
    } else if (key === "ArrowDown") {
      stop(event);
      if (shown) {
        select(shown);
        focusTile(shown);
      }
    } else if (key === "ArrowUp") {
      stop(event);
    }
  };

  const backToChip = () => {
    page.current?.querySelector<HTMLElement>("[data-season][aria-pressed='true']")?.focus();
  };

  const onTileKey = (event: KeyboardEvent<HTMLElement>, index: number) => {
    const { key } = event;
    const tiles = [...(row.current?.querySelectorAll<HTMLElement>("[data-episode-id]") ?? [])];
    if (key === "ArrowRight" || (key === "ArrowLeft" && index > 0)) {
      stop(event);
      tiles[index + (key === "ArrowRight" ? 1 : -1)]?.focus({ preventScroll: true });
    } else if (key === "ArrowLeft" || key === "ArrowUp") {
      stop(event);
      if (!isKeyRepeat(event)) backToChip();
    } else if (key === "ArrowDown") {
      stop(event);
    }
  };

  const onTileFocus = (episode: Episode, tile: HTMLElement) => {
    if (shown && placed.current)
      setFocusMemory(seasonKey(shown.number), { id: String(episode.id) });
    setDescribed(episode);
    const list = row.current;
    const first = list?.querySelector<HTMLElement>("[data-episode-id]");
    if (touch || !list || !first) return;
    const range = Math.max(0, list.scrollWidth - list.clientWidth);
    list.scrollLeft = Math.min(range, Math.max(0, tile.offsetLeft - first.offsetLeft));
  };

  const tileHandlers = useRef<TileHandlers>({ onKey: onTileKey, onFocus: onTileFocus, onWatch });
  tileHandlers.current = { onKey: onTileKey, onFocus: onTileFocus, onWatch };

  const positionOf = (episode: Episode) => {
    const key = resumeKey("episode", episode.id);
    return key !== null && Object.hasOwn(resumePositions, key) ? resumePositions[key] : undefined;
  };
  const isWatched = (episode: Episode) => {
    const key = resumeKey("episode", episode.id);
    return key !== null && Object.hasOwn(watched, key);
  };

  const count = episodes.length;
  const countText =
    count === 1 ? mainTexts(locale).episodesOne : mainText(locale, "episodesMany", { n: count });
  const focus = start ? "[data-episode-start]" : "[data-episode-id], [data-episodes-retry]";
  const about = described && episodes.some((e) => e.id === described.id) ? described : undefined;
  const aboutPosition = about ? positionOf(about) : undefined;

  return (
    <Modal
      open
      bare
      mediaNavigation
      label={`${title} · ${texts.season}`}
      onClose={onClose}
      initialFocus={focus}
      className="h-[100dvh] max-h-none w-screen max-w-none overflow-hidden rounded-none border-0 bg-deep p-0"
    >
      <div aria-hidden="true" className="pointer-events-none fixed inset-0">
        <DetailBackdrop src={props.backdrop} poster={props.poster} className="opacity-60" />
        <div className="absolute inset-0 bg-gradient-to-t from-deep via-deep/80 to-deep/30" />
      </div>
      <div
        ref={page}
        className="relative flex h-full flex-col gap-6 px-16 py-12"
        data-episodes-page
      >
        <header className="flex flex-col gap-1">
          <h2 className="font-display text-4xl font-bold text-ink">{title}</h2>
          {shown ? (
            <p className="text-lg text-ink-soft" data-episodes-count>
              {`${seasonLabel(shown, locale)} · ${countText}`}
            </p>
          ) : null}
          {touch ? null : (
            <p className="text-sm text-ink-faint">{shortTexts(locale).episodeHint}</p>
          )}
        </header>
        {seasons.length > 0 ? (
          <div className="flex gap-2 overflow-x-auto py-1" role="group" data-season-row>
            {seasons.map((season) => (
              <Button
                key={season.number}
                size="sm"
                variant={season === shown ? "default" : "ghost"}
                aria-pressed={season === shown}
                data-season={season.number}
                onKeyDown={onChipKey}
                onFocus={(event) => {
                  const from = event.relatedTarget;
                  if (
                    from instanceof HTMLElement &&
                    from.closest("[data-season-row]") &&
                    from !== event.currentTarget
                  )
                    select(season);
                }}
                onClick={() => {
                  select(season);
                  focusTile(season);
                }}
              >
                {seasonLabel(season, locale)}
              </Button>
            ))}
          </div>
        ) : null}
        {loading && seasons.length === 0 ? (
          <p className="flex items-center gap-3 text-ink-soft" data-episodes-loading>
            <LoaderCircle aria-hidden="true" className="h-6 w-6 animate-spin" />
            {texts.loading}
          </p>
        ) : null}
        {error ? (
          <div role="alert" className="flex items-center gap-4 text-danger-text">
            <span>{error}</span>
            <Button data-episodes-retry onClick={props.onReload}>
              {baseTexts(locale).live.retry}
            </Button>
          </div>
        ) : null}
        {!loading && !error && seasons.length === 0 ? (
          <p className="text-ink-soft" data-episodes-empty>
            {texts.noEpisodes}
          </p>
        ) : null}
        <div
          ref={row}
          // Padded by more than the focus ring's reach, so that the clip never cuts it.
          className={cn(
            "-mx-2 flex gap-4 px-2 py-2",
            touch ? "overflow-x-auto" : "overflow-hidden",
          )}
          data-episode-row
        >
          {episodes.map((episode, index) => (
            <EpisodeTile
              key={episode.id}
              episode={episode}
              index={index}
              series={series}
              locale={locale}
              xtream={xtream}
              start={start?.id === episode.id}
              position={positionOf(episode)}
              watched={isWatched(episode)}
              handlers={tileHandlers}
            />
          ))}
        </div>
        {about ? (
          <section className="flex max-w-3xl flex-col gap-1" data-episode-about>
            <h3 className="text-2xl font-semibold text-ink">
              {episodeName(locale, series, about)}
            </h3>
            <p className="text-ink-soft">
              {aboutPosition
                ? `${episodeCode(locale, about)} · ${resumeText(locale, aboutPosition)}`
                : episodeCode(locale, about)}
            </p>
            {about.plot ? <p className="line-clamp-3 text-ink-soft">{about.plot}</p> : null}
          </section>
        ) : null}
      </div>
    </Modal>
  );
}
