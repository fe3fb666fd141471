// The results area: status lines, the shelves the filter shows, the recent searches and the
// history shelf before a query is searchable.
import { useMemo } from "react";
import { Shelf } from "../../foundation/components/Shelf";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { channelRowCategory, channelRowName } from "../../catalog/channelRows";
import type { CatalogKind } from "../../catalog/cache/catalogFiles";
import type { LiveStream, Series } from "../../catalog/types";
import { mainTexts } from "../../i18n/main";
import type { Locale } from "../../i18n/locale";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { useEpgForChannels } from "../../catalog/guide/prefetch";
import type { ReplayHistoryRow } from "../../catalog/records/replayResume";
import { channelResults } from "./channelResults";
import type { ContinueCard } from "./continueCards";
import { foldQuery } from "./fold";
import { LiveResult, ReplayResult, ResultPoster } from "./ResultCards";
import type { MovieItem, SearchResult } from "./runSearch";
import type { SearchFilter } from "./searchStore";
import { searchTexts } from "./searchTexts";

const REPLAYS_SHOWN = 60;
const LOADING_ORDER: readonly CatalogKind[] = ["live", "movies", "series"];

interface ResultHandlers {
  onChannel: (row: LiveStream, rows: readonly LiveStream[]) => void;
  onMovie: (item: MovieItem, history: boolean) => void;
  onSeries: (series: Series, history: boolean) => void;
  onReplay: (row: ReplayHistoryRow, history: boolean) => void;
  onRecent: (query: string) => void;
  onClearRecent: () => void;
}

interface ResultsProps extends ResultHandlers {
  locale: Locale;
  result: SearchResult | null;
  searched: string;
  filter: SearchFilter;
  replays: readonly ReplayHistoryRow[];
  busy: Record<CatalogKind, boolean>;
  recent: readonly string[];
  history: readonly ContinueCard[] | null;
  now: number;
}

const shows = (filter: SearchFilter, kind: CatalogKind) => filter === "all" || filter === kind;

export function searchCounts(result: SearchResult, replayCount: number, liveCount: number) {
  const live = liveCount + replayCount;
  return {
    live,
    movies: result.movies.count,
    series: result.series.count,
    all: live + result.movies.count + result.series.count,
  };
}

function Channels({
  rows,
  count,
  locale,
  now,
  onChannel,
}: {
  rows: readonly LiveStream[];
  count: number;
  locale: Locale;
  now: number;
  onChannel: ResultHandlers["onChannel"];
}) {
  const state = appStore.getState();
  const names = categoryDisplayNames(state.liveCategories);
  // The programme line comes with each guide as it arrives, not with the next clock tick.
  const epg = appStore((s) => s.epgData);
  useEpgForChannels(useMemo(() => rows.map((row) => row.stream_id), [rows]));
  return (
    <Shelf title={searchTexts(locale).channels} count={count}>
      {rows.map((row) => (
        <LiveResult
          key={row.stream_id}
          name={channelRowName(rows, row)}
          category={channelRowCategory(rows, row, names, state)}
          logo={row.stream_icon}
          programme={currentProgramme(epg[String(row.stream_id)]?.events, now)}
          now={now}
          locale={locale}
          onPress={() => onChannel(row, rows)}
        />
      ))}
    </Shelf>
  );
}

function Recent(props: Pick<ResultsProps, "locale" | "recent" | "onRecent" | "onClearRecent">) {
  const texts = searchTexts(props.locale);
  if (props.recent.length === 0) return null;
  return (
    <Shelf title={texts.recent}>
      {props.recent.map((query) => (
        <button
          key={query}
          type="button"
          data-shelf-item=""
          data-recent=""
          className="search-chip"
          onClick={() => props.onRecent(query)}
        >
          {query}
        </button>
      ))}
      <button
        type="button"
        data-shelf-item=""
        data-clear-recent=""
        className="search-chip"
        onClick={props.onClearRecent}
      >
        {texts.clearRecent}
      </button>
    </Shelf>
  );
}

function historyShown(card: ContinueCard, filter: SearchFilter): boolean {
  if (filter === "all") return true;
  return card.kind === "movie"
    ? filter === "movies"
    : card.kind === "series"
      ? filter === "series"
      : filter === "live";
}

function HistoryShelf(props: ResultsProps) {
  const { locale } = props;
  const cards = (props.history ?? []).filter((card) => historyShown(card, props.filter));
  if (cards.length === 0) return null;
  const main = mainTexts(locale);
  return (
    <Shelf title={searchTexts(locale).history} count={cards.length}>
      {cards.map((card) =>
        card.kind === "movie" ? (
          <ResultPoster
            key={card.key}
            kind="movie"
            item={card.movie}
            versions={card.versions}
            progress={card.progress}
            badge={card.watched ? main.watched : undefined}
            locale={locale}
            onPress={() =>
              props.onMovie(
                { movie: card.movie, versions: card.versions, id: String(card.movie.stream_id) },
                true,
              )
            }
          />
        ) : card.kind === "series" ? (
          <ResultPoster
            key={card.key}
            kind="series"
            item={card.series}
            progress={card.progress}
            badge={card.episode}
            locale={locale}
            onPress={() => props.onSeries(card.series, true)}
          />
        ) : (
          <ReplayResult
            key={card.key}
            row={card.entry}
            poster
            locale={locale}
            onPress={() => props.onReplay(card.entry, true)}
          />
        ),
      )}
    </Shelf>
  );
}

export function SearchResults(props: ResultsProps) {
  const { result, filter, locale, busy } = props;
  const texts = searchTexts(locale);
  if (!result) {
    return (
      <>
        {foldQuery(props.searched) ? (
          <p className="search-status" data-search-status="more">
            {texts.moreLetters}
          </p>
        ) : null}
        <Recent {...props} />
        <HistoryShelf {...props} />
      </>
    );
  }
  const state = appStore.getState();
  const channels = channelResults(result.live.items, result.live.count, state);
  const loading = LOADING_ORDER.find((kind) => shows(filter, kind) && busy[kind]);
  const replays = props.replays;
  const shelves = [];
  if (shows(filter, "live") && channels.count > 0)
    shelves.push(
      <Channels
        key="live"
        rows={channels.rows}
        count={channels.count}
        locale={locale}
        now={props.now}
        onChannel={props.onChannel}
      />,
    );
  if (shows(filter, "movies") && result.movies.count > 0)
    shelves.push(
      <Shelf key="movies" title={texts.films} count={result.movies.count}>
        {result.movies.items.map((item: MovieItem) => (
          <ResultPoster
            key={item.id}
            kind="movie"
            item={item.movie}
            versions={item.versions}
            locale={locale}
            onPress={() => props.onMovie(item, false)}
          />
        ))}
      </Shelf>,
    );
  if (shows(filter, "series") && result.series.count > 0)
    shelves.push(
      <Shelf key="series" title={texts.series} count={result.series.count}>
        {result.series.items.map((series: Series) => (
          <ResultPoster
            key={series.series_id}
            kind="series"
            item={series}
            locale={locale}
            onPress={() => props.onSeries(series, false)}
          />
        ))}
      </Shelf>,
    );
  if (shows(filter, "live") && replays.length > 0)
    shelves.push(
      <Shelf key="replays" title={texts.replays} count={replays.length}>
        {replays.slice(0, REPLAYS_SHOWN).map((row) => (
          <ReplayResult
            key={row.key}
            row={row}
            locale={locale}
            onPress={() => props.onReplay(row, false)}
          />
        ))}
      </Shelf>,
    );
  return (
    <>
      {loading ? (
        <p className="search-status" role="status" data-search-status="loading">
          {texts.loading[loading]}
        </p>
      ) : null}
      {shelves.length === 0 && !loading ? (
        <p className="search-status" data-search-status="none">
          {searchTexts.text(locale, "noResults", { query: props.searched.trim() })}
        </p>
      ) : null}
      {shelves}
    </>
  );
}
