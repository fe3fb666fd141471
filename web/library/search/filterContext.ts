// What the current viewer may see of each catalogue kind: hidden, locked and other-language
// categories, the kids flag, and how near each category is to the viewer's language.
import type { AppData } from "../../household/state/store";
import { categoryLanguage, languageHiddenCategoryIds } from "../../catalog/categoryLanguages";
import type { Category } from "../../catalog/types";
import { isAdultText } from "../../household/adultText";
import { hiddenCategoryIds, prefsOf, type CategoryKind } from "../../household/categoryPrefs";
import { isCodeSet } from "../../household/parentalPin";

type PerKind<T> = Record<CategoryKind, T>;

export interface ContentFilterContext {
  out: PerKind<ReadonlySet<string>>;
  own: PerKind<ReadonlySet<string>>;
  kids: boolean;
  languageRank: PerKind<ReadonlyMap<string, number>>;
  audio: string;
}

export type FilterContextState = Pick<
  AppData,
  | "source"
  | "profiles"
  | "activeProfileId"
  | "categoryPrefs"
  | "parentalPin"
  | "audioLanguage"
  | "locale"
  | "contentLanguages"
  | "unlabelledCategories"
  | "liveCategories"
  | "movieCategories"
  | "seriesCategories"
>;

const CATEGORY_LISTS = {
  live: "liveCategories",
  movies: "movieCategories",
  series: "seriesCategories",
} as const;

const KINDS: readonly CategoryKind[] = ["live", "movies", "series"];

function languageRanks(categories: readonly Category[], language: string): Map<string, number> {
  const ranks = new Map<string, number>();
  for (const category of categories) {
    const detected = categoryLanguage(category.category_name);
    ranks.set(
      String(category.category_id),
      detected === undefined ? 1 : detected === language ? 0 : 2,
    );
  }
  return ranks;
}

export function contentFilterContext(
  state: FilterContextState,
  { unlocked, allLanguages, kids }: { unlocked: boolean; allLanguages: boolean; kids: boolean },
): ContentFilterContext {
  const codeSet = isCodeSet(state.parentalPin);
  const audio = state.audioLanguage ?? state.locale;
  const language = /^[a-z]{2}$/.test(audio) ? audio : state.locale;
  const out = {} as PerKind<ReadonlySet<string>>;
  const own = {} as PerKind<ReadonlySet<string>>;
  const languageRank = {} as PerKind<ReadonlyMap<string, number>>;
  for (const kind of KINDS) {
    const categories = state[CATEGORY_LISTS[kind]];
    const hidden = hiddenCategoryIds(categories, prefsOf(kind, state), codeSet, unlocked, kids);
    const languages = languageHiddenCategoryIds(
      categories,
      state.contentLanguages,
      state.unlabelledCategories,
      allLanguages,
    );
    own[kind] = hidden;
    out[kind] = languages.size === 0 ? hidden : new Set([...hidden, ...languages]);
    languageRank[kind] = languageRanks(categories, language);
  }
  return { out, own, kids, languageRank, audio };
}

/** An item's category id as text, the empty text when it has none. */
export function categoryIdOf(item: { category_id?: unknown }): string {
  const id = item.category_id;
  return id === undefined || id === null ? "" : String(id);
}

const adultTitles = new WeakMap<object, boolean>();
const adultChannels = new WeakMap<object, boolean>();

/** The adult test of an item's name: title mode for films and series, category mode for channels. */
export function adultNameTest(item: { name?: unknown }, isChannel: boolean): boolean {
  return isAdultText(item.name, { title: !isChannel });
}

/** `adultNameTest`, remembered per item. */
export function isAdultName(item: { name?: unknown }, isChannel: boolean): boolean {
  const verdicts = isChannel ? adultChannels : adultTitles;
  let adult = verdicts.get(item);
  if (adult === undefined) {
    adult = adultNameTest(item, isChannel);
    verdicts.set(item, adult);
  }
  return adult;
}
