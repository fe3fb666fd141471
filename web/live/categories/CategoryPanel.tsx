// The left column of the catalogue views: the viewer's library, the provider's categories and
// the view's actions. Focusing an entry selects it, so the content follows the remote at once.
import {
  memo,
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
  type ReactNode,
  type Ref,
} from "react";
import {
  Bookmark,
  ChevronLeft,
  Clapperboard,
  Clock,
  Film,
  History,
  Languages,
  ListFilter,
  Lock,
  RefreshCw,
  Search,
  SlidersHorizontal,
  Sparkles,
  Star,
  Tv,
  X,
  type LucideIcon,
} from "lucide-react";
import { cn } from "../../foundation/components/cn";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { getFocusMemory, setFocusMemory } from "../../foundation/navigation/focusMemory";
import { focusRegion, focusRegionNextFrame } from "../../foundation/navigation/regions";
import { appStore } from "../../household/state/store";
import type { CatalogKind } from "../../catalog/cache/catalogFiles";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { CatalogUpdatedNote } from "../../catalog/pipeline/display/CatalogUpdatedNote";
import type { Category } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import {
  ESTIMATED_GEOMETRY,
  mountedRanges,
  quantisedScroll,
  WINDOW_FROM,
  type EntryGeometry,
} from "./entryWindow";

/** Nothing for all, "new", "favorites", "history", "kept", or a category id. */
export type CategorySelection = string | null;

export interface CategoryPanelProps {
  categories: readonly Category[];
  selected: CategorySelection;
  choose: (selection: CategorySelection) => void;
  memoryKey: string;
  onSearch: () => void;
  onReload: () => void;
  loading: boolean;
  kind?: CatalogKind;
  onOpen?: () => void;
  locked: ReadonlySet<string>;
  onManage?: () => void;
  sortName?: string;
  onSort?: () => void;
  filterName?: string;
  onClearFilters?: () => void;
  showNew?: boolean;
  otherLanguages?: number;
  allLanguages?: boolean;
  onLanguages?: () => void;
}

const VIEW_ICONS = { live: Tv, replay: History, movies: Film, series: Clapperboard } as const;

interface EntryProps {
  id: CategorySelection;
  label: string;
  icon?: LucideIcon;
  locked?: boolean;
  on: boolean;
  pick: (id: CategorySelection, click: boolean) => void;
  /** The provider entry's place in the list, when the panel mounts only some. */
  row?: number;
}

// A step of the selection re-renders only the two entries whose mark changes.
const Entry = memo(function Entry({ id, label, icon: Icon, locked, on, pick, row }: EntryProps) {
  return (
    <button
      type="button"
      className={cn("tv-category", on && "tv-selected")}
      data-tv-selected={on ? "true" : undefined}
      data-category={id ?? ""}
      data-entry-row={row}
      aria-pressed={on}
      onFocus={() => pick(id, false)}
      onClick={() => pick(id, true)}
    >
      {Icon ? <Icon aria-hidden="true" className="h-5 w-5 shrink-0" /> : null}
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {locked ? <Lock aria-hidden="true" data-lock="" className="h-4 w-4 shrink-0" /> : null}
      <span className="tv-aside" aria-hidden="true">
        ›
      </span>
    </button>
  );
});

function Action(props: {
  icon: LucideIcon;
  label: string;
  under?: ReactNode;
  onClick: () => void;
  disabled?: boolean;
  buttonRef?: Ref<HTMLButtonElement>;
  mark?: Record<string, string>;
}) {
  const { icon: Icon, label, under, onClick, disabled, buttonRef, mark } = props;
  return (
    <button
      ref={buttonRef}
      type="button"
      className="tv-category"
      onClick={onClick}
      disabled={disabled}
      {...mark}
    >
      <Icon aria-hidden="true" className="h-5 w-5 shrink-0" />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate">{label}</span>
        {under}
      </span>
    </button>
  );
}

export function CategoryPanel(props: CategoryPanelProps) {
  const { categories, selected, choose, memoryKey, locked } = props;
  const { onSort, filterName, onClearFilters, onLanguages, onManage, kind } = props;
  const locale = appStore((s) => s.locale);
  const view = appStore((s) => s.view);
  const phone = useIsPhone();
  const base = baseTexts(locale);
  const texts = mainTexts(locale);
  const navRef = useRef<HTMLElement>(null);
  const sortRef = useRef<HTMLButtonElement>(null);
  const names = categoryDisplayNames(categories);
  const viewName = view === "replay" ? "replay" : view;
  const ViewIcon = viewName in VIEW_ICONS ? VIEW_ICONS[viewName as keyof typeof VIEW_ICONS] : Tv;
  const otherLanguages = props.otherLanguages ?? 0;

  const virtual = categories.length >= WINDOW_FROM;
  const [geometry, setGeometry] = useState<EntryGeometry>(ESTIMATED_GEOMETRY);
  const [scrolled, setScrolled] = useState(() => quantisedScroll(getFocusMemory(memoryKey).top));
  const above = [phone, view, props.sortName, filterName, props.showNew].join("\u0000");

  // The geometry of the mounted first two entries, again whenever what sits above them changes.
  useLayoutEffect(() => {
    const nav = navRef.current;
    if (!virtual || !nav) return;
    const [first, second] = nav.querySelectorAll<HTMLElement>("[data-entry-row]");
    if (!first || !second) return;
    const start = first.getBoundingClientRect().top;
    const top = start - nav.getBoundingClientRect().top + nav.scrollTop;
    const pitch = second.getBoundingClientRect().top - start;
    if (pitch > 0)
      setGeometry((known) => (known.top === top && known.pitch === pitch ? known : { top, pitch }));
  }, [virtual, above]);

  // Restored again once the entries' geometry is known: the list's height depends on it.
  const measured = virtual ? geometry : null;
  useLayoutEffect(() => {
    const top = getFocusMemory(memoryKey).top;
    if (navRef.current) navRef.current.scrollTop = top;
    setScrolled(quantisedScroll(top));
  }, [memoryKey, measured]);

  const latest = useRef({ choose, phone, onOpen: props.onOpen });
  latest.current = { choose, phone, onOpen: props.onOpen };
  const pick = useCallback((id: CategorySelection, click: boolean) => {
    const { choose, phone, onOpen } = latest.current;
    choose(id);
    if (!click) return;
    if (!phone) focusRegionNextFrame("content");
    onOpen?.();
  }, []);
  const entry = (
    id: CategorySelection,
    label: string,
    icon?: LucideIcon,
    lock?: boolean,
    row?: number,
  ) => (
    <Entry
      key={id ?? ""}
      id={id}
      label={label}
      icon={icon}
      locked={lock}
      on={id === selected}
      pick={pick}
      row={row}
    />
  );
  const providerEntry = (category: Category, row?: number) => {
    const id = String(category.category_id);
    const name = names.get(id) ?? String(category.category_name ?? "");
    return entry(id, name, undefined, locked.has(id), row);
  };
  const providerEntries = () => {
    if (!virtual) return categories.map((category) => providerEntry(category));
    const chosen = categories.findIndex((c) => String(c.category_id) === selected);
    const ranges = mountedRanges(categories.length, scrolled, window.innerHeight, geometry, chosen);
    const shown: ReactNode[] = [];
    let next = 0;
    const gap = (rows: number) => (
      <div
        key={`\u0000gap${next}`}
        aria-hidden="true"
        className="shrink-0"
        style={{ height: rows * geometry.pitch }}
      />
    );
    for (const [start, end] of ranges) {
      if (start > next) shown.push(gap(start - next));
      for (let row = start; row < end; row++) shown.push(providerEntry(categories[row], row));
      next = end;
    }
    if (categories.length > next) shown.push(gap(categories.length - next));
    return shown;
  };

  return (
    <nav
      ref={navRef}
      className="tv-categories tv-region"
      data-tv-region="categories"
      data-category-panel=""
      tabIndex={-1}
      aria-label={texts.categories}
      data-categories={categories.length}
      onScroll={(event) => {
        const top = event.currentTarget.scrollTop;
        setFocusMemory(memoryKey, { top });
        if (virtual) setScrolled(quantisedScroll(top));
      }}
    >
      {phone ? null : (
        <>
          <button type="button" className="tv-panel-title" onClick={() => focusRegion("menu")}>
            <ChevronLeft aria-hidden="true" className="tv-aside h-5 w-5" />
            <ViewIcon aria-hidden="true" className="h-6 w-6" />
            {base.nav[viewName as keyof typeof base.nav] ?? ""}
          </button>
          <Action icon={Search} label={texts.search} onClick={props.onSearch} />
        </>
      )}
      {onSort ? (
        <Action
          icon={ListFilter}
          label={texts.sortFilter}
          onClick={onSort}
          buttonRef={sortRef}
          mark={{ "data-sort-filter": "" }}
          under={
            <>
              <span className="truncate text-sm text-ink-faint">{props.sortName}</span>
              {filterName ? (
                <span className="truncate text-sm text-ink-faint">
                  {fillText(texts.filtersActive, { list: filterName })}
                </span>
              ) : null}
            </>
          }
        />
      ) : null}
      {onSort && filterName && onClearFilters ? (
        <Action
          icon={X}
          label={texts.clearFilters}
          mark={{ "data-clear-filters": "" }}
          onClick={() => {
            onClearFilters();
            sortRef.current?.focus();
          }}
        />
      ) : null}
      <h3 className="px-5 pb-1 pt-4 text-xs uppercase tracking-wide text-ink-faint">
        {texts.library}
      </h3>
      {entry(null, base.live.allCategories)}
      {props.showNew ? entry("new", texts.newCategory, Sparkles) : null}
      {entry("favorites", base.live.favorites, Star)}
      {entry("history", base.live.history, Clock)}
      {view === "replay" ? entry("kept", texts.keptTitle, Bookmark) : null}
      <h3 className="px-5 pb-1 pt-4 text-xs uppercase tracking-wide text-ink-faint">
        {texts.provider}
      </h3>
      {providerEntries()}
      {onLanguages && otherLanguages > 0 ? (
        <Action
          icon={Languages}
          label={
            props.allLanguages
              ? texts.languagesMine
              : fillText(texts.languagesMore, { n: otherLanguages })
          }
          mark={{ "data-languages": "" }}
          onClick={onLanguages}
        />
      ) : null}
      <Action
        icon={RefreshCw}
        label={base.live.reload}
        onClick={props.onReload}
        disabled={props.loading}
        mark={{ "data-reload": "" }}
      />
      {kind ? (
        // Lined up with the labels of the entries above it.
        <div className="pl-[3.1rem]">
          <CatalogUpdatedNote kind={kind} />
        </div>
      ) : null}
      {onManage && categories.length > 0 ? (
        <Action
          icon={SlidersHorizontal}
          label={texts.manageCategories}
          onClick={onManage}
          mark={{ "data-manage-categories": "" }}
        />
      ) : null}
    </nav>
  );
}
