// What the parental settings leave out of the catalogue: channels of hidden and still-locked
// categories, and whether a film or series is adult. Both run over whole catalogues, so
// their answers are remembered while their inputs stay the same.
import { appStore, type AppData } from "./state/store";
import type { Category, LiveStream, Movie, Series } from "../catalog/types";
import { isKidsViewer } from "./activeViewer";
import { isAdultCategory, isAdultText } from "./adultText";
import { hiddenCategoryIds, prefsOf, type CategoryKind } from "./categoryPrefs";
import { isCodeSet } from "./parentalPin";
import { parentalUnlockStore } from "./parentalUnlockStore";
import type { CategoryPrefs } from "./types";

type FilterState = Pick<
  AppData,
  | "source"
  | "profiles"
  | "activeProfileId"
  | "categoryPrefs"
  | "parentalPin"
  | "viewers"
  | "activeViewerId"
  | "liveCategories"
  | "movieCategories"
  | "seriesCategories"
>;

const CATEGORIES = {
  live: "liveCategories",
  movies: "movieCategories",
  series: "seriesCategories",
} as const;

interface HiddenInputs {
  categories: readonly Category[];
  prefs: CategoryPrefs;
  codeSet: boolean;
  unlocked: boolean;
  kids: boolean;
}

const lastHidden = new Map<CategoryKind, { inputs: HiddenInputs; hidden: Set<string> }>();

function sameInputs(a: HiddenInputs, b: HiddenInputs): boolean {
  return (
    a.categories === b.categories &&
    a.prefs === b.prefs &&
    a.codeSet === b.codeSet &&
    a.unlocked === b.unlocked &&
    a.kids === b.kids
  );
}

/** The ids of a kind's categories the current viewer does not see now. */
export function hiddenKindCategoryIds(
  kind: CategoryKind,
  state: FilterState = appStore.getState(),
  unlocked: boolean = parentalUnlockStore.getState().unlocked,
): Set<string> {
  const inputs: HiddenInputs = {
    categories: state[CATEGORIES[kind]],
    prefs: prefsOf(kind, state),
    codeSet: isCodeSet(state.parentalPin),
    unlocked,
    kids: isKidsViewer(state),
  };
  const last = lastHidden.get(kind);
  if (last && sameInputs(last.inputs, inputs)) return last.hidden;
  const { categories, prefs, codeSet, kids } = inputs;
  const hidden = hiddenCategoryIds(categories, prefs, codeSet, unlocked, kids);
  lastHidden.set(kind, { inputs, hidden });
  return hidden;
}

let lastVisible: {
  streams: readonly LiveStream[];
  hidden: Set<string>;
  list: LiveStream[];
} | null = null;

/** The live channels without those of hidden and still-locked categories: lists and zapping. */
export function visibleLiveStreams(
  state: FilterState & Pick<AppData, "liveStreams"> = appStore.getState(),
  unlocked: boolean = parentalUnlockStore.getState().unlocked,
): LiveStream[] {
  const hidden = hiddenKindCategoryIds("live", state, unlocked);
  const streams = state.liveStreams;
  if (hidden.size === 0) return streams;
  if (lastVisible && lastVisible.streams === streams && lastVisible.hidden === hidden) {
    return lastVisible.list;
  }
  const list = streams.filter(
    (stream) => stream.category_id == null || !hidden.has(String(stream.category_id)),
  );
  lastVisible = { streams, hidden, list };
  return list;
}

// Verdicts on titles, one map per catalogue list: a map keyed by record within a list costs
// far less to fill than one weak map over every record.
const adultTitles = new WeakMap<readonly object[], Map<object, boolean>>();
const adultCategoryIds = new WeakMap<readonly Category[], Map<string, boolean>>();

function categoryIsAdult(categories: readonly Category[], id: unknown): boolean {
  if (id == null) return false;
  let byId = adultCategoryIds.get(categories);
  if (!byId) {
    byId = new Map();
    for (const category of categories) {
      const key = String(category.category_id);
      if (!byId.has(key)) byId.set(key, isAdultCategory(category));
    }
    adultCategoryIds.set(categories, byId);
  }
  return byId.get(String(id)) ?? false;
}

const ITEMS = { movies: "movies", series: "series" } as const;

/** An adult film or series: by its own name, or by its category's. */
export function isAdultItem(
  kind: "movies" | "series",
  item: Pick<Movie | Series, "name" | "category_id">,
  state: Pick<
    AppData,
    "movieCategories" | "seriesCategories" | "movies" | "series"
  > = appStore.getState(),
): boolean {
  const list = state[ITEMS[kind]];
  let verdicts = adultTitles.get(list);
  if (!verdicts) {
    verdicts = new Map();
    adultTitles.set(list, verdicts);
  }
  let title = verdicts.get(item);
  if (title === undefined) {
    title = isAdultText(item.name, { title: true });
    verdicts.set(item, title);
  }
  return title || categoryIsAdult(state[CATEGORIES[kind]], item.category_id);
}
