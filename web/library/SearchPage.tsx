// The search view: the field typed on the on-screen keyboard row, the filter chips with their
// counts, and shelves of channels, films, series and watched replays.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { Search } from "lucide-react";
import { onShelfKeyDown } from "../foundation/components/shelfKeys";
import { useIsPhone, useIsTouch } from "../foundation/display/deviceClasses";
import { ScreenKeyboard } from "../foundation/keyboard/ScreenKeyboard";
import { isAndroidShell } from "../foundation/native/environment";
import { pushBackHandler } from "../foundation/navigation/backHandlers";
import { isIgnoredKey } from "../foundation/navigation/keys";
import { focusParentRegion, TV_ENTER_EVENT } from "../foundation/navigation/regions";
import { isKeyRepeat } from "../foundation/navigation/repeat";
import { appStore } from "../household/state/store";
import { preferredVariant } from "../catalog/channelChoice";
import type { LiveStream, Series } from "../catalog/types";
import { isAdultText } from "../household/adultText";
import { baseTexts } from "../i18n/base";
import { replayResumeOffset, type ReplayHistoryRow } from "../catalog/records/replayResume";
import { Clock } from "../foundation/time/Clock";
import { startCatchUp } from "../player/catchUp";
import { startLiveChannel } from "../player/startLiveChannel";
import { TitlePagesProvider } from "./details/TitlePagesProvider";
import { MovieDetail } from "./film/MovieDetail";
import { continueCards, type ContinueCard } from "./search/continueCards";
import { categoryIdOf } from "./search/filterContext";
import { dropLastCodePoint, isSearchable } from "./search/fold";
import {
  loadRecentSearches,
  recentSearchStore,
  rememberSearch,
  clearRecentSearches,
} from "./search/recentSearches";
import { replaysInProgress, searchReplays } from "./search/replays";
import type { MovieItem } from "./search/runSearch";
import { SearchField } from "./search/SearchField";
import {
  useCataloguesLoading,
  useContentFilter,
  useSearchCatalogues,
  useSearchIndexes,
  useSearchResults,
} from "./search/searchHooks";
import { channelResults } from "./search/channelResults";
import { searchCounts, SearchResults } from "./search/SearchResults";
import {
  commitSearchQuery,
  SEARCH_CHIPS,
  searchStore,
  setSearchFilter,
  setSearchQuery,
} from "./search/searchStore";
import { searchTexts } from "./search/searchTexts";
import { SeriesDetail } from "./series/SeriesDetail";

const HISTORY_DELAY_MS = 150;
const NOTICE_MS = 2_500;
const CLOCK_MS = 60_000;

type Detail =
  | { kind: "movie"; item: MovieItem; excluded: ReadonlySet<string> }
  | { kind: "series"; series: Series };

const plainKey = (event: KeyboardEvent) =>
  !event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey;

function useClock(): number {
  const [now, setNow] = useState(() => Date.now() / 1000);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now() / 1000), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function SearchPage() {
  const locale = appStore((s) => s.locale);
  const viewerId = appStore((s) => s.activeViewerId);
  const { query, searched, filter, from } = searchStore();
  const touch = useIsTouch();
  const phone = useIsPhone();
  const texts = searchTexts(locale);
  const nav = baseTexts(locale).nav;
  const region = useRef<HTMLElement>(null);
  const lastFocused = useRef<HTMLElement | null>(null);
  const lastKey = useRef<HTMLElement | null>(null);
  const [active, setActive] = useState(() => query !== "");
  const [systemMode, setSystemMode] = useState(false);
  const [detail, setDetail] = useState<Detail | null>(null);
  const [notice, setNotice] = useState("");
  const [history, setHistory] = useState<ContinueCard[] | null>(null);
  const now = useClock();

  useEffect(() => {
    if (searched !== "") setActive(true);
  }, [searched]);
  useEffect(() => {
    void loadRecentSearches();
  }, []);

  useSearchCatalogues(active);
  const busyLoads = useCataloguesLoading();
  const { indexes, pending } = useSearchIndexes(active);
  const context = useContentFilter();
  const result = useSearchResults(indexes, searched, context);
  const recent = recentSearchStore((s) => s.byViewer[viewerId]) ?? [];
  const resume = appStore((s) => s.resumePositions);
  const liveStreams = appStore((s) => s.liveStreams);

  const replays = useMemo(() => {
    if (!result) return [];
    const state = appStore.getState();
    return searchReplays(replaysInProgress(state, context), searched);
  }, [result, searched, context, resume, liveStreams]);

  const searchable = isSearchable(searched);
  useEffect(() => {
    if (!active || searchable) return;
    const timer = setTimeout(
      () => setHistory(continueCards(appStore.getState(), context)),
      HISTORY_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [active, searchable, context, resume]);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(""), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  // Back on phones returns to the view the search was opened from.
  useEffect(() => {
    if (!phone) return;
    return pushBackHandler(() => {
      const back = searchStore.getState().from;
      if (!back) return false;
      appStore.getState().setView(back);
      return true;
    });
  }, [phone]);

  const keyboardElement = () =>
    region.current?.querySelector<HTMLElement>("[data-search-keyboard]");
  const focusKeyboard = useCallback(() => {
    const keyboard = keyboardElement();
    if (!keyboard) return;
    const target =
      keyboard.querySelector<HTMLElement>("[data-search-last]") ??
      (lastKey.current && keyboard.contains(lastKey.current) ? lastKey.current : null) ??
      keyboard.querySelector<HTMLElement>('[data-search-key="0"]');
    target?.focus();
  }, []);
  const firstResult = () =>
    region.current?.querySelector<HTMLElement>("[data-search-results] [data-shelf-item]");
  const focusFirstResult = () => {
    const first = firstResult();
    if (first) first.focus();
    else if (touch) region.current?.querySelector<HTMLElement>("[data-search-field]")?.focus();
    else focusKeyboard();
  };

  // Entering the region with the remote: where the focus was, else the keyboard or the field.
  useEffect(() => {
    const element = region.current;
    if (!element) return;
    const onEnter = (event: Event) => {
      event.preventDefault();
      const last = lastFocused.current;
      if (last && element.contains(last) && !last.hasAttribute("data-search-field")) last.focus();
      else if (touch) element.querySelector<HTMLElement>("[data-search-field]")?.focus();
      else focusKeyboard();
    };
    element.addEventListener(TV_ENTER_EVENT, onEnter);
    return () => element.removeEventListener(TV_ENTER_EVENT, onEnter);
  }, [touch, focusKeyboard]);

  const onFocus = (event: React.FocusEvent<HTMLElement>) => {
    setActive(true);
    const target = event.target as HTMLElement;
    lastFocused.current = target;
    if (target.hasAttribute("data-search-key")) lastKey.current = target;
    if (touch) return;
    if (target.closest("[data-search-top]"))
      region.current?.querySelector("[data-search-scroll]")?.scrollTo?.({ top: 0 });
    else target.closest("section")?.scrollIntoView?.({ block: "nearest" });
  };
  const onBlur = (event: React.FocusEvent<HTMLElement>) => {
    if (touch || detail || event.relatedTarget) return;
    // Results replaced or a page closed: the focus fell to nothing.
    requestAnimationFrame(() => {
      if (document.activeElement === document.body || document.activeElement === null)
        focusKeyboard();
    });
  };

  const remember = (text: string) => rememberSearch(viewerId, text);

  const onChannel = (row: LiveStream, rows: readonly LiveStream[]) => {
    remember(searched);
    const state = appStore.getState();
    const channel = preferredVariant(row, rows, state);
    const category = categoryIdOf(channel);
    const kids = context.kids;
    const list = state.liveStreams.filter(
      (c) => categoryIdOf(c) === category && !(kids && isAdultText(c.name)),
    );
    startLiveChannel(channel, { list: list.length > 0 ? list : [channel] });
  };
  const onMovie = (item: MovieItem, fromHistory: boolean) => {
    if (!fromHistory) remember(searched);
    setDetail({
      kind: "movie",
      item,
      excluded: fromHistory ? context.own.movies : context.out.movies,
    });
  };
  const onSeries = (series: Series, fromHistory: boolean) => {
    if (!fromHistory) remember(searched);
    setDetail({ kind: "series", series });
  };
  const onReplay = (row: ReplayHistoryRow, fromHistory: boolean) => {
    if (!fromHistory) remember(searched);
    if (!row.available) return;
    startCatchUp(
      { title: row.title || "", start_timestamp: row.start, stop_timestamp: row.stop },
      row.stream.stream_id,
      replayResumeOffset(row),
    );
  };
  const onRecent = (text: string) => {
    commitSearchQuery(text);
    remember(text);
    requestAnimationFrame(() => requestAnimationFrame(focusFirstResult));
  };
  const onClearRecent = () => {
    clearRecentSearches(viewerId);
    focusKeyboard();
  };

  const onDone = () => {
    const text = searchStore.getState().query;
    if (isSearchable(text)) remember(text);
    commitSearchQuery(text);
    requestAnimationFrame(() => requestAnimationFrame(focusFirstResult));
  };

  const onChar = useCallback((character: string) => {
    const current = searchStore.getState().query;
    if (character === " " && (current === "" || current.endsWith(" "))) return;
    setSearchQuery(current + character);
  }, []);
  const onBackspace = useCallback(
    () => setSearchQuery(dropLastCodePoint(searchStore.getState().query)),
    [],
  );
  const onSystem = useCallback(() => setSystemMode(true), []);

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (touch || isIgnoredKey(event) || !plainKey(event)) return;
    const target = event.target as HTMLElement;
    const { key } = event;
    if (target.closest("[data-search-keyboard]")) {
      if (key === "ArrowDown") {
        event.preventDefault();
        focusFirstResult();
      } else if (key === "ArrowUp") {
        event.preventDefault();
        region.current
          ?.querySelector<HTMLElement>("[data-search-chip][aria-pressed=true]")
          ?.focus();
      }
      return;
    }
    const chip = target.closest<HTMLElement>("[data-search-chip]");
    if (chip) {
      const chips = Array.from(
        region.current?.querySelectorAll<HTMLElement>("[data-search-chip]") ?? [],
      );
      const at = chips.indexOf(chip);
      if (key === "ArrowDown") {
        event.preventDefault();
        focusKeyboard();
      } else if (key === "ArrowRight") {
        event.preventDefault();
        chips[Math.min(chips.length - 1, at + 1)]?.focus();
      } else if (key === "ArrowLeft") {
        event.preventDefault();
        if (at > 0) chips[at - 1].focus();
        else if (!isKeyRepeat(event)) focusParentRegion("content");
      }
      return;
    }
    const results = target.closest<HTMLElement>("[data-search-results]");
    if (!results) return;
    const firstShelf = results.querySelector("section");
    if (key === "ArrowUp" && firstShelf?.contains(target)) {
      event.preventDefault();
      focusKeyboard();
      return;
    }
    onShelfKeyDown({
      ...event,
      key,
      currentTarget: results,
      preventDefault: () => event.preventDefault(),
    });
  };

  const busy = {
    live: busyLoads.live || pending.live,
    movies: busyLoads.movies || pending.movies,
    series: busyLoads.series || pending.series,
  };
  const counts = result
    ? searchCounts(
        result,
        replays.length,
        channelResults(result.live.items, result.live.count, appStore.getState()).count,
      )
    : null;

  return (
    <section
      ref={region}
      data-tv-region="content"
      aria-label={nav.search}
      tabIndex={-1}
      className="flex min-h-0 flex-1 flex-col"
      data-search=""
      onFocus={onFocus}
      onBlur={onBlur}
      onKeyDown={onKeyDown}
    >
      <div data-search-scroll="" className="min-h-0 flex-1 overflow-y-auto px-8 py-6">
        <div data-search-top="" className="flex flex-col gap-4">
          {phone ? null : (
            <header className="flex items-center justify-between gap-4">
              <h1 className="flex items-center gap-2 text-lg font-semibold text-ink-soft">
                <Search aria-hidden="true" className="h-5 w-5" />
                {nav.search}
              </h1>
              <Clock className="tv-content-clock" />
            </header>
          )}
          <SearchField
            value={query}
            hint={texts.fieldHint}
            touch={touch}
            systemMode={systemMode}
            onType={setSearchQuery}
            onSystemMode={setSystemMode}
            onDone={onDone}
          />
          <div role="group" aria-label={texts.show} className="flex items-center gap-2">
            <span className="text-ink-soft">{texts.show}</span>
            {SEARCH_CHIPS.map((chip) => (
              <button
                key={chip}
                type="button"
                data-search-chip={chip}
                aria-pressed={filter === chip}
                className="search-chip rounded-full border border-line px-3 py-1 aria-pressed:bg-accent aria-pressed:text-white"
                onClick={() => setSearchFilter(chip)}
              >
                {texts.filters[chip]}
                {counts ? (
                  <span className="ml-1 opacity-70" data-chip-count="">
                    {counts[chip]}
                  </span>
                ) : null}
              </button>
            ))}
          </div>
          {touch ? null : (
            <div data-search-keyboard="">
              <ScreenKeyboard
                text={texts}
                system={isAndroidShell ? "box" : "computer"}
                onChar={onChar}
                onBackspace={onBackspace}
                onSystem={onSystem}
              />
            </div>
          )}
          {phone ? null : <p className="text-sm text-ink-soft">{texts.ignored}</p>}
        </div>
        <div data-search-results="" className="mt-6 flex flex-col gap-6">
          <SearchResults
            locale={locale}
            result={result}
            searched={searched}
            filter={filter}
            replays={replays}
            busy={busy}
            recent={recent}
            history={history}
            now={now}
            onChannel={onChannel}
            onMovie={onMovie}
            onSeries={onSeries}
            onReplay={onReplay}
            onRecent={onRecent}
            onClearRecent={onClearRecent}
          />
        </div>
        {notice ? (
          <p role="status" data-search-notice="" className="mt-4 text-ink-soft">
            {notice}
          </p>
        ) : null}
      </div>
      <TitlePagesProvider>
        {detail?.kind === "movie" ? (
          <MovieDetail
            movie={detail.item.movie}
            entry={detail.item.versions}
            out={detail.excluded}
            onClose={() => setDetail(null)}
          />
        ) : null}
        {detail?.kind === "series" ? (
          <SeriesDetail series={detail.series} onClose={() => setDetail(null)} />
        ) : null}
      </TitlePagesProvider>
      {from === null ? null : <span hidden data-search-from={from} />}
    </section>
  );
}
