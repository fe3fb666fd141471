// The screen of the live, replay, film and series views: the category panel on the left, the
// channels, replays or posters of the selection on the right, and the page opened from a poster.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ChevronLeft } from "lucide-react";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { pushBackHandler } from "../../foundation/navigation/backHandlers";
import { focusRegionNextFrame } from "../../foundation/navigation/regions";
import { appStore } from "../../household/state/store";
import { selectionTitle, useCategoryTitle } from "./useCategoryTitle";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { isFilterActive, noCatalogFilter } from "../../catalog/filtering";
import { lastEpisodePerSeries, lastEpisodeWatched } from "../../catalog/historySeries";
import { CatalogLoadProgress } from "../../catalog/pipeline/display/CatalogLoadProgress";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { useCatalogLoad } from "../../catalog/pipeline/useCatalogLoad";
import { addedTime } from "../../catalog/releaseYear";
import type { LiveStream, Movie, Series } from "../../catalog/types";
import { isKidsViewer } from "../../household/activeViewer";
import { categoryPrefsKey, emptyCategoryPrefs } from "../../household/categoryPrefs";
import { isCodeSet } from "../../household/parentalPin";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import { ParentalUnlockDialog } from "../../household/PinDialog";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { useMovieGroups } from "../../library/film/filmChoices";
import { cachedSeriesInfo } from "../../library/metadata/providerDetails";
import { openSearch, searchFilterForView } from "../../library/search/searchStore";
import { startNewEpisodeChecker } from "../../library/series/newEpisodeChecker";
import { useSeriesGroups } from "../../library/series/seriesGroups";
import { SortFilterDialog } from "../../library/sortFilter/SortFilterDialog";
import { filterSummary, sortOrderLabel } from "../../library/sortFilter/sortFilterLabels";
import { CategoryPanel, type CategorySelection } from "../categories/CategoryPanel";
import { CategoryManager } from "../categoryManager/CategoryManager";
import { managerAccess } from "../categoryManager/managerAccess";
import { Clock } from "../../foundation/time/Clock";
import { CatalogueContent, contentRule } from "./CatalogueContent";
import { catalogueSets } from "./catalogueSets";
import {
  CATEGORY_FIELDS,
  FILTERED_FIELDS,
  ITEM_FIELDS,
  LIBRARY_SELECTIONS,
  SELECTION_FIELDS,
  SELECTION_SETTERS,
  type CatalogueKind,
} from "./catalogueKinds";
import { ItemDetailHost } from "./ItemDetailHost";
import { forgetMemoSlots } from "./memoByInputs";
import { closeItem, openItem } from "./openItem";
import { nextListKey, paneMemory, paneMemoryKey, type CataloguePane } from "./pageMemory";
import { posterTile, type TileContext } from "./posterTile";
import { useLiveGroups } from "./useLiveGroups";

export interface CataloguePageProps {
  kind: CatalogueKind;
  onProfiles: () => void;
  replay?: boolean;
}

type Dialog = "sort" | "unlock" | "managerCode" | "manager" | null;

const noItems: readonly never[] = [];

/** Channels the content showed, for the time the rows of "all" are being made. */
interface ShownChannels {
  replay: boolean;
  selection: string | null;
  channels: readonly LiveStream[];
}

export function CataloguePage({ kind, onProfiles, replay = false }: CataloguePageProps) {
  const locale = appStore((s) => s.locale);
  const source = appStore((s) => s.source);
  const profileId = appStore((s) => s.activeProfileId);
  const categories = appStore((s) => s[CATEGORY_FIELDS[kind]]);
  const liveStreams = appStore((s) => s.liveStreams);
  const liveCategories = appStore((s) => s.liveCategories);
  const selection = appStore((s) => s[SELECTION_FIELDS[kind]]);
  const prefsKey = appStore((s) => categoryPrefsKey(kind, s));
  const prefs = appStore((s) =>
    Object.hasOwn(s.categoryPrefs, prefsKey) ? s.categoryPrefs[prefsKey] : emptyCategoryPrefs,
  );
  const codeSet = appStore((s) => isCodeSet(s.parentalPin));
  const unlocked = parentalUnlockStore((s) => s.unlocked);
  const kids = appStore((s) => isKidsViewer(s));
  const contentLanguages = appStore((s) => s.contentLanguages);
  const unlabelled = appStore((s) => s.unlabelledCategories);
  const allLanguages = allLanguagesStore((s) => s.all);
  const filteredStreams = appStore((s) => s.filteredStreams);
  const filteredItems = appStore((s) =>
    kind === "live" ? noItems : (s[FILTERED_FIELDS[kind]] as readonly (Movie | Series)[]),
  );
  const items = appStore((s) => s[ITEM_FIELDS[kind]]);
  const groupQualities = appStore((s) => s.groupQualities);
  const sort = appStore((s) => (kind === "live" ? "provider" : s.catalogSort[kind]));
  const filter = appStore((s) => (kind === "live" ? noCatalogFilter : s.catalogFilters[kind]));
  const resume = appStore((s) => s.resumePositions);
  const watched = appStore((s) => s.watched);
  const seriesNews = appStore((s) => s.seriesNews);
  const subscription = appStore((s) => activeXtreamSubscription(s));
  const loadError = catalogLoadStore((s) => s[kind].error);
  const { loading, reload } = useCatalogLoad(kind);
  const movieGroups = useMovieGroups(kind === "movies");
  const seriesGroups = useSeriesGroups(kind === "series");
  const liveGroups = useLiveGroups(liveStreams, liveCategories, kind === "live" && groupQualities);
  const categoryTitle = useCategoryTitle();
  const phone = useIsPhone();
  const texts = mainTexts(locale);
  const base = baseTexts(locale);
  const viewName = base.nav[replay ? "replay" : kind];

  const choose = useCallback(
    (id: CategorySelection) => appStore.getState()[SELECTION_SETTERS[kind]](id),
    [kind],
  );

  const sets = catalogueSets({
    kind,
    replay,
    selection,
    categories,
    liveStreams,
    liveCategories,
    prefs,
    codeSet,
    unlocked,
    kids,
    contentLanguages,
    unlabelled,
    allLanguages,
    filteredStreams,
    liveGroups,
    filteredItems,
    groupQualities,
    sort,
    filter,
    movieGroups,
    seriesGroups,
  });
  const { blocked, protectedIds, languageIds, out } = sets;

  // While the rows of "all" are made the content goes on showing the channels it showed, under
  // their own title and focus memory; with none shown yet it stays empty.
  const lastChannels = useRef<ShownChannels | null>(null);
  const shownChannels: ShownChannels | null =
    sets.channels !== null
      ? { replay, selection, channels: sets.channels }
      : lastChannels.current?.replay === replay
        ? lastChannels.current
        : null;
  const shownSelection = shownChannels?.selection ?? selection;
  const channels = shownChannels?.channels ?? noItems;

  // A category that left the view returns the selection to "all"; a protected one stays.
  const isCategory = selection !== null && !LIBRARY_SELECTIONS.has(selection);
  const lost =
    isCategory &&
    (blocked.has(selection) || languageIds.has(selection)) &&
    !protectedIds.has(selection);
  useEffect(() => {
    if (lost) choose(null);
  }, [lost, choose]);

  // A new selection takes a new list key in the same render, so no grid is built for it
  // under the old key first.
  const [list, setList] = useState({ selection, key: 0 });
  let listKey = list.key;
  if (list.selection !== selection) {
    listKey = kind === "live" ? 0 : nextListKey();
    setList({ selection, key: listKey });
  }
  const setListKey = (key: number) =>
    setList({ selection: appStore.getState()[SELECTION_FIELDS[kind]], key });

  const [dialog, setDialog] = useState<Dialog>(null);
  const requestManager = useCallback(() => {
    const access = managerAccess();
    if (access !== "none") setDialog(access === "code" ? "managerCode" : "manager");
  }, []);

  const protectedShown = isCategory && protectedIds.has(selection) && !unlocked;
  const rule = contentRule({ protectedShown, source, kind, replay, selection });
  useEffect(() => {
    if (shownChannels && rule === "channels") lastChannels.current = shownChannels;
  });

  const paneKey = paneMemoryKey(source, profileId, kind, replay);
  const [pane, setPaneState] = useState<CataloguePane>(() =>
    rule === "noSource" ? "content" : (paneMemory.get(paneKey) ?? "categories"),
  );
  const setPane = useCallback(
    (next: CataloguePane) => {
      paneMemory.set(paneKey, next);
      setPaneState(next);
    },
    [paneKey],
  );
  const latest = useRef({ phone, pane });
  latest.current = { phone, pane };
  useEffect(
    () =>
      pushBackHandler(() => {
        if (!latest.current.phone || latest.current.pane !== "content") return false;
        setPane("categories");
        return true;
      }),
    [setPane],
  );
  const previewId = appStore((s) =>
    s.player.mode === "integrated" && s.player.minimized === true ? s.player.channelId : undefined,
  );
  useEffect(() => {
    if (
      !replay &&
      kind === "live" &&
      previewId !== undefined &&
      latest.current.pane === "categories"
    )
      setPane("content");
  }, [previewId, kind, replay, setPane]);

  useEffect(() => (kind === "series" ? startNewEpisodeChecker() : undefined), [kind]);
  useEffect(
    () => () => {
      closeItem();
      forgetMemoSlots();
    },
    [],
  );

  const onOpen = () => {
    if (kind !== "live") setListKey(nextListKey());
    setPane("content");
  };

  const showNew = useMemo(
    () =>
      (items as readonly Parameters<typeof addedTime>[0][]).some((i) => addedTime(i) !== undefined),
    [items],
  );

  const history = selection === "history";
  const subscriptionId = profileId ?? "";
  const tileContext = useMemo<TileContext>(() => {
    const info = (id: number) => (subscription ? cachedSeriesInfo(subscription, id) : undefined);
    return {
      locale,
      history,
      subscriptionId,
      out,
      resume,
      watched,
      watchedText: texts.watched,
      movieGroups,
      seriesGroups,
      started: kind === "series" ? lastEpisodePerSeries(resume, subscriptionId) : undefined,
      news: new Map(Object.entries(seriesNews).map(([id, mark]) => [Number(id), mark])),
      seriesInfo: info,
      lastWatched: (id) => lastEpisodeWatched(info(id), watched, subscriptionId),
    };
  }, [
    kind,
    locale,
    history,
    subscriptionId,
    subscription,
    out,
    resume,
    watched,
    texts.watched,
    movieGroups,
    seriesGroups,
    seriesNews,
  ]);
  const poster = useCallback(
    (item: Movie | Series) => posterTile(item, tileContext),
    [tileContext],
  );
  // The rows' members are named only once a row opens.
  const rows = sets.posters;
  const onOpenItem = useCallback(
    (item: Movie | Series) => {
      const found = rows.members.get(item);
      if (kind === "series")
        openItem({ kind: "series", item: item as Series, members: found as Series[] | undefined });
      else openItem({ kind: "movies", item: item as Movie, members: found as Movie[] | undefined });
    },
    [kind, rows],
  );

  const memoryKey = JSON.stringify([
    source,
    profileId,
    kind,
    replay,
    shownSelection,
    sort,
    kind === "live" ? 0 : listKey,
  ]);
  const shownRows =
    rule === "channels" ? channels.length : rule === "posters" ? sets.posters.items.length : 0;
  const title =
    shownSelection !== selection
      ? (categoryDisplayNames(categories).get(shownSelection ?? "") ??
        selectionTitle(shownSelection, categories, locale))
      : ((isCategory ? categoryDisplayNames(categories).get(selection) : undefined) ??
        categoryTitle);
  const xtream = source === "xtream";
  const anyLoaded = items.length > 0;

  const showPanel = !phone || pane === "categories";
  const showContent = !phone || pane === "content";
  return (
    <div
      className="flex min-h-0 flex-1"
      data-catalogue={kind}
      data-replay={replay ? "" : undefined}
    >
      {showPanel ? (
        <CategoryPanel
          categories={sets.panelCategories}
          selected={selection}
          choose={choose}
          memoryKey={JSON.stringify([source, profileId, kind, "category-scroll"])}
          onSearch={() => openSearch(searchFilterForView(replay ? "replay" : kind))}
          onReload={() => void reload()}
          loading={loading || !xtream}
          kind={xtream ? kind : undefined}
          onOpen={onOpen}
          locked={unlocked ? new Set() : protectedIds}
          onManage={kids ? undefined : requestManager}
          sortName={kind === "live" ? undefined : sortOrderLabel(texts, sort as never)}
          onSort={kind === "live" ? undefined : () => setDialog("sort")}
          filterName={
            kind !== "live" && isFilterActive(filter) ? filterSummary(locale, filter) : undefined
          }
          onClearFilters={
            kind === "live"
              ? undefined
              : () => appStore.getState().setCatalogFilter(kind, noCatalogFilter)
          }
          showNew={showNew}
          otherLanguages={sets.otherLanguages}
          allLanguages={allLanguages}
          onLanguages={() => allLanguagesStore.setState({ all: !allLanguagesStore.getState().all })}
        />
      ) : null}
      {showContent ? (
        <section
          className="flex min-h-0 min-w-0 flex-1 flex-col"
          data-catalogue-content=""
          data-catalogue-items={kind === "live" ? filteredStreams.length : filteredItems.length}
        >
          {phone ? (
            <>
              <button
                type="button"
                className="tv-panel-title"
                data-catalogue-back=""
                onClick={() => setPane("categories")}
              >
                <ChevronLeft aria-hidden="true" className="h-6 w-6" />
                {texts.categories}
              </button>
              {loading ? <CatalogLoadProgress kind={kind} /> : null}
            </>
          ) : (
            <header className="tv-content-head px-8 pt-4">
              <h1 className="tv-content-title" data-catalogue-title="">
                {title}
              </h1>
              {shownRows > 0 ? <span className="tv-content-count">{shownRows}</span> : null}
              <div className="min-w-0 flex-1">
                {kind === "live" || anyLoaded ? <CatalogLoadProgress kind={kind} /> : null}
              </div>
              <Clock className="tv-content-clock" />
            </header>
          )}
          {xtream && loadError ? (
            <p role="alert" className="px-8 text-sm text-red-300">
              {loadError}
            </p>
          ) : null}
          <CatalogueContent
            rule={rule}
            kind={kind}
            replay={replay}
            selection={shownSelection}
            memoryKey={memoryKey}
            label={viewName}
            loading={loading}
            waiting={sets.channels === null}
            channels={channels}
            posters={sets.posters.items}
            unfiltered={sets.unfiltered}
            poster={poster}
            onOpenItem={onOpenItem}
            onUnlock={() => setDialog("unlock")}
            onProfiles={onProfiles}
          />
        </section>
      ) : null}
      <ItemDetailHost out={out} />
      {dialog === "sort" && kind !== "live" ? (
        <SortFilterDialog kind={kind} onClose={() => setDialog(null)} />
      ) : null}
      {dialog === "unlock" || dialog === "managerCode" ? (
        <ParentalUnlockDialog
          onClose={() => setDialog(null)}
          onUnlocked={() => {
            if (dialog === "managerCode") setDialog("manager");
            else focusRegionNextFrame("content");
          }}
        />
      ) : null}
      {dialog === "manager" ? (
        <CategoryManager
          categories={categories}
          prefsKey={prefsKey}
          title={base.nav[kind]}
          onClose={() => setDialog(null)}
        />
      ) : null}
    </div>
  );
}
