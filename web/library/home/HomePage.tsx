// The home page: the hero, then one shelf per home row, driven by remote, keyboard, mouse
// and touch. The hero follows a history card that keeps the focus for a moment.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Shelf } from "../../foundation/components/Shelf";
import { onShelfKeyDown } from "../../foundation/components/shelfKeys";
import { isPhone, isTouch } from "../../foundation/display/deviceClasses";
import { takeArrival } from "../../foundation/navigation/backReturn";
import { TV_ENTER_EVENT } from "../../foundation/navigation/regions";
import { byFocusKey } from "../../foundation/navigation/topLayer";
import { appStore } from "../../household/state/store";
import type { Movie, Series } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { useEpgForChannels } from "../../catalog/guide/prefetch";
import { Clock } from "../../foundation/time/Clock";
import { TitlePagesProvider } from "../details/TitlePagesProvider";
import { MovieDetail } from "../film/MovieDetail";
import { SeriesDetail } from "../series/SeriesDetail";
import { heroItem, useCardArt } from "./cardArt";
import {
  cardFocusId,
  openSeeAll,
  playEpisodeCard,
  playLiveCard,
  playMovieCard,
  playReplayCard,
  seeAllFocusId,
} from "./homeActions";
import { ChannelTile, PosterCard, SeeAllCard, tileLines } from "./HomeCards";
import { HomeHero } from "./HomeHero";
import { homeTexts } from "./homeTexts";
import {
  HOME_ROW_MAX,
  HOME_TILE_ROW_MAX,
  type HomeCard,
  type HomeFilter,
  type HomeRow,
  type HomeRowId,
} from "./homeTypes";
import type { HomeSnapshot } from "./snapshot";
import { useHomeRows } from "./useHomeRows";

export const HERO_FOLLOW_MS = 400;
const CLOCK_MS = 30_000;
const SCROLLED_PX = 8;
const SHELF_MARGIN_REM = 2.6;

/** Subscription id → scroll position, kept on touch screens only. */
export const homeScrollMemory = new Map<string, number>();

type Detail =
  | { kind: "movie"; movie: Movie; versions?: Movie[]; out: ReadonlySet<string> }
  | { kind: "series"; series: Series; out: ReadonlySet<string> };

/** The categories a shelf leaves out of the film page and the version choice. */
export function excludedCategories(filter: HomeFilter, shelf: HomeRowId): ReadonlySet<string> {
  if (shelf !== "latestFilms") return filter.blocked.movies;
  return new Set([...filter.blocked.movies, ...filter.languages.movies]);
}

function useNowSeconds(): number {
  const [now, setNow] = useState(() => Date.now() / 1000);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now() / 1000), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

function categoryNameOf(snapshot: HomeSnapshot) {
  return (card: HomeCard): string | undefined => {
    const s = appStore.getState();
    const [id, list, kept] =
      card.kind === "movie"
        ? [card.movie.category_id, s.movieCategories, snapshot.categories.movies]
        : card.kind === "episode" || card.kind === "series"
          ? [card.series.category_id, s.seriesCategories, snapshot.categories.series]
          : [undefined, [], {}];
    if (id == null) return undefined;
    const key = String(id);
    const found = list.find((c) => String(c.category_id) === key)?.category_name;
    return found ?? (Object.hasOwn(kept, key) ? (kept as Record<string, string>)[key] : undefined);
  };
}

/** The scroll position that shows the focused part of the page, never below 0. */
export function focusScrollTop(
  part: { hero: boolean; shelfIndex: number; top: number; height: number },
  view: { height: number; rootFont: number },
  hasHero: boolean,
): number {
  if (part.hero) return 0;
  if (part.shelfIndex === 0)
    return hasHero ? Math.max(0, part.top + part.height - view.height) : Math.max(0, part.top);
  return Math.max(0, part.top - SHELF_MARGIN_REM * view.rootFont);
}

export function HomePage({ onProfiles }: { onProfiles: () => void }) {
  const { rows, hero, filter, source, snapshot } = useHomeRows();
  const locale = appStore((s) => s.locale);
  const subscriptionId = appStore((s) => s.activeProfileId);
  const texts = homeTexts(locale);
  const now = useNowSeconds();
  const [detail, setDetail] = useState<Detail | null>(null);
  const [followed, setFollowed] = useState<HomeCard | null>(null);
  const [scrolled, setScrolled] = useState(false);
  const scroller = useRef<HTMLDivElement>(null);
  const touched = useRef(false);
  // A focus that a pointer press gives does not scroll: the press would end elsewhere.
  const pressing = useRef(false);
  const lastFocused = useRef<HTMLElement | null>(null);
  // Back from a list the page opened: the element it was opened from, once it shows.
  const arrival = useRef<string | null>(null);
  const followTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const phone = isPhone();

  const history = rows.find((r) => r.id === "history");
  const followedStill =
    followed && history?.cards.some((c) => c.key === followed.key) ? followed : undefined;
  const heroCard = followedStill ?? hero;
  const heroShelf: HomeRowId =
    heroCard && history?.cards.some((c) => c.key === heroCard.key) ? "history" : "latestFilms";
  const art = useCardArt(
    heroCard,
    snapshot,
    useMemo(() => categoryNameOf(snapshot), [snapshot]),
  );
  const item =
    heroCard && (heroCard.kind === "movie" || heroCard.kind === "episode")
      ? heroItem(heroCard, texts, locale, art, snapshot)
      : undefined;

  useEffect(() => () => clearTimeout(followTimer.current), []);

  const liveIds = useMemo(
    () =>
      rows.flatMap((r) =>
        r.cards
          .slice(0, HOME_TILE_ROW_MAX)
          .flatMap((c) => (c.kind === "live" ? [c.stream.stream_id] : [])),
      ),
    [rows],
  );
  useEpgForChannels(liveIds);
  const epg = appStore((s) => s.epgData);

  const openCard = useCallback(
    (card: HomeCard, shelf: HomeRowId) => {
      const out = excludedCategories(filter, shelf);
      if (card.kind === "movie")
        setDetail({
          kind: "movie",
          movie: card.movie,
          versions: card.versions.length > 1 ? card.versions : undefined,
          out,
        });
      else if (card.kind === "series" || card.kind === "episode")
        setDetail({ kind: "series", series: card.series, out: filter.blocked.series });
    },
    [filter],
  );

  const press = (card: HomeCard, row: HomeRow) => {
    if (card.kind === "movie") {
      if (row.id === "history" && card.position)
        playMovieCard(card, excludedCategories(filter, row.id));
      else openCard(card, row.id);
    } else if (card.kind === "episode") {
      void playEpisodeCard(card).then((started) => {
        if (!started) openCard(card, row.id);
      });
    } else if (card.kind === "series") openCard(card, row.id);
    else if (card.kind === "replay") playReplayCard(card);
    else playLiveCard(card, row.cards.slice(0, HOME_TILE_ROW_MAX));
  };

  const pressHero = () => {
    if (!heroCard) return;
    if (heroCard.kind === "movie") playMovieCard(heroCard, excludedCategories(filter, heroShelf));
    else if (heroCard.kind === "episode")
      void playEpisodeCard(heroCard).then((started) => {
        if (!started) openCard(heroCard, heroShelf);
      });
  };

  const focusCard = (card: HomeCard, row: HomeRow) => {
    clearTimeout(followTimer.current);
    // A focus the page or the start gave (the first card before the hero was drawn, a page
    // closing) is not the user's choice: the hero stays until they move.
    if (row.id !== "history" || isTouch() || !touched.current) return;
    if (card.kind !== "movie" && card.kind !== "episode") return;
    followTimer.current = setTimeout(() => setFollowed(card), HERO_FOLLOW_MS);
  };

  const heroButton = () =>
    scroller.current?.querySelector<HTMLElement>("[data-home-hero] button") ?? null;
  const firstButton = () => scroller.current?.querySelector<HTMLElement>("button") ?? null;
  const region = () => scroller.current?.closest<HTMLElement>("[data-tv-region]") ?? null;
  const focusIsLoose = () => {
    const active = document.activeElement;
    return !active || active === document.body || active === region();
  };

  const focusArrival = () => {
    const key = arrival.current;
    const target = key && scroller.current ? byFocusKey(scroller.current, key) : null;
    if (!target) return false;
    arrival.current = null;
    touched.current = true;
    target.focus({ preventScroll: true });
    scrollToFocus(target);
    return true;
  };

  // Entering with the remote: the hero before the user touched anything, else where they were.
  useEffect(() => {
    const element = region();
    if (!element) return;
    const onEnter = (event: Event) => {
      arrival.current ??= takeArrival("home");
      if (arrival.current) touched.current = true;
      if (focusArrival()) {
        event.preventDefault();
        return;
      }
      const target = touched.current ? lastFocused.current : heroButton();
      const fallback = target?.isConnected ? target : firstButton();
      if (!fallback) return;
      event.preventDefault();
      fallback.focus({ preventScroll: true });
      if (!touched.current && scroller.current) scroller.current.scrollTop = 0;
    };
    element.addEventListener(TV_ENTER_EVENT, onEnter);
    return () => element.removeEventListener(TV_ENTER_EVENT, onEnter);
  });

  const hasContent = rows.length > 0 || !!item;
  useEffect(() => {
    if (hasContent && focusIsLoose()) firstButton()?.focus({ preventScroll: true });
  }, [hasContent]);

  const heroKey = heroCard?.key;
  useEffect(() => {
    if (!heroKey || touched.current) return;
    const active = document.activeElement;
    const inside = !!active && !!scroller.current?.contains(active);
    if (!focusIsLoose() && !inside) return;
    if (isTouch() && subscriptionId && homeScrollMemory.has(subscriptionId)) return;
    heroButton()?.focus({ preventScroll: true });
    if (scroller.current) scroller.current.scrollTop = 0;
  }, [heroKey, subscriptionId]);

  // Touch screens come back to where the page was left.
  useEffect(() => {
    const element = scroller.current;
    if (!element || !isTouch() || !subscriptionId) return;
    const kept = homeScrollMemory.get(subscriptionId);
    if (kept !== undefined && !touched.current) element.scrollTop = kept;
  }, [subscriptionId, hasContent]);

  const scrollToFocus = (target: HTMLElement) => {
    const element = scroller.current;
    if (!element || isTouch()) return;
    const inHero = !!target.closest("[data-home-hero]");
    const shelf = target.closest<HTMLElement>("[data-home-row]");
    if (!inHero && !shelf) return;
    const shelves = Array.from(element.querySelectorAll<HTMLElement>("[data-home-row]"));
    const top = shelf
      ? shelf.getBoundingClientRect().top - element.getBoundingClientRect().top + element.scrollTop
      : 0;
    element.scrollTop = focusScrollTop(
      {
        hero: inHero,
        shelfIndex: shelf ? shelves.indexOf(shelf) : -1,
        top,
        height: shelf?.offsetHeight ?? 0,
      },
      {
        height: element.clientHeight,
        rootFont: parseFloat(getComputedStyle(document.documentElement).fontSize) || 16,
      },
      !!item,
    );
  };

  // Shelves that change keep the focused element in place.
  useEffect(() => {
    if (focusArrival()) return;
    const active = document.activeElement;
    if (active instanceof HTMLElement && scroller.current?.contains(active)) scrollToFocus(active);
  }, [rows]);

  const touch = () => {
    touched.current = true;
    arrival.current = null;
  };

  let body: ReactNode;
  if (!hasContent) {
    body =
      source !== null ? (
        <p className="px-8 py-16 text-lg text-ink-soft" data-home-empty="">
          {texts.empty}
        </p>
      ) : (
        <div className="flex flex-col items-start gap-4 px-8 py-16" data-home-no-source="">
          <p className="text-lg">{texts.noSource}</p>
          <button
            type="button"
            className="rounded-md bg-ink/[0.12] px-5 py-2 font-semibold"
            onClick={onProfiles}
          >
            {texts.addSource}
          </button>
        </div>
      );
  }

  return (
    <>
      <div
        ref={scroller}
        data-home-scroll=""
        className="relative min-h-0 flex-1 overflow-y-auto"
        onKeyDown={(event) => {
          touch();
          onShelfKeyDown(event);
        }}
        onPointerDown={() => {
          touch();
          pressing.current = true;
        }}
        onPointerUp={() => {
          pressing.current = false;
        }}
        onWheel={touch}
        onFocus={(event) => {
          if (event.target instanceof HTMLElement) {
            lastFocused.current = event.target;
            if (!pressing.current) scrollToFocus(event.target);
          }
        }}
        onScroll={(event) => {
          const top = event.currentTarget.scrollTop;
          setScrolled(top > SCROLLED_PX);
          if (isTouch() && touched.current && subscriptionId)
            homeScrollMemory.set(subscriptionId, top);
        }}
      >
        <h1 className="sr-only">{baseTexts(locale).nav.home}</h1>
        {!phone ? (
          <>
            {/* Solid under the clock: a card scrolled up under it would show through. */}
            <div
              aria-hidden="true"
              data-home-band=""
              className={`pointer-events-none sticky top-0 z-10 -mb-16 h-16 bg-gradient-to-b from-stage from-60% to-transparent transition-opacity ${scrolled ? "opacity-100" : "opacity-0"}`}
            />
            <Clock className="fixed right-8 top-4 z-20 text-sm text-ink-soft" />
          </>
        ) : null}
        {item ? (
          <HomeHero
            item={item}
            texts={texts}
            onAction={pressHero}
            onMore={() => heroCard && openCard(heroCard, heroShelf)}
          />
        ) : null}
        <div className="flex flex-col gap-6 px-8 pb-10">
          {rows.map((row) => (
            <div key={row.id} data-home-row={row.id}>
              <Shelf title={texts.rows[row.id]} count={row.count}>
                {row.cards
                  .slice(0, row.tiles ? HOME_TILE_ROW_MAX : HOME_ROW_MAX)
                  .map((card) =>
                    card.kind === "live" || card.kind === "replay" ? (
                      <ChannelTile
                        key={card.key}
                        card={card}
                        focusId={cardFocusId(row.id, card)}
                        lines={tileLines(
                          card,
                          texts,
                          locale,
                          card.kind === "live"
                            ? currentProgramme(epg[String(card.stream.stream_id)]?.events, now)
                            : undefined,
                          now,
                        )}
                        onPress={() => press(card, row)}
                        onFocus={() => focusCard(card, row)}
                      />
                    ) : (
                      <PosterCard
                        key={card.key}
                        card={card}
                        focusId={cardFocusId(row.id, card)}
                        texts={texts}
                        locale={locale}
                        onPress={() => press(card, row)}
                        onFocus={() => focusCard(card, row)}
                      />
                    ),
                  )}
                <SeeAllCard
                  tiles={row.tiles}
                  label={texts.seeAll}
                  focusId={seeAllFocusId(row.id)}
                  onPress={() => openSeeAll(row.id, row.cards[0])}
                />
              </Shelf>
            </div>
          ))}
        </div>
        {body}
      </div>
      <TitlePagesProvider>
        {detail?.kind === "movie" ? (
          <MovieDetail
            movie={detail.movie}
            entry={detail.versions}
            out={detail.out}
            onClose={() => setDetail(null)}
          />
        ) : null}
        {detail?.kind === "series" ? (
          <SeriesDetail series={detail.series} out={detail.out} onClose={() => setDetail(null)} />
        ) : null}
      </TitlePagesProvider>
    </>
  );
}
