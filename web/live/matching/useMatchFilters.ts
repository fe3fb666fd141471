// What the current viewer may be offered: no hidden, locked, adult or (for the preference)
// other-language category, no adult title; kids viewers see what the kids rules leave.
import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import type { Category } from "../../catalog/types";
import { isKidsViewer } from "../../household/activeViewer";
import { isAdultText } from "../../household/adultText";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import {
  categoryIdOf,
  contentFilterContext,
  isAdultName,
  type FilterContextState,
} from "../../library/search/filterContext";
import type { MatchFilters, MatchItemKind } from "./matchProgramme";

type MatchFilterState = Omit<FilterContextState, "liveCategories">;

const NO_CATEGORIES: Category[] = [];

interface ViewerMatchFilters {
  filters: MatchFilters;
  /** Film categories this viewer does not see, for the film page. */
  out: ReadonlySet<string>;
}

function adultIds(categories: readonly Category[]): Set<string> {
  const ids = new Set<string>();
  for (const c of categories) if (isAdultText(c.category_name)) ids.add(String(c.category_id));
  return ids;
}

export function matchFilters(
  state: MatchFilterState,
  { unlocked, kids }: { unlocked: boolean; kids: boolean },
): ViewerMatchFilters {
  // The all-languages switch of the category panel does not widen what is offered here.
  const context = contentFilterContext(
    { ...state, liveCategories: NO_CATEGORIES },
    { unlocked, allLanguages: false, kids },
  );
  const blocked = {
    movies: new Set([...context.own.movies, ...adultIds(state.movieCategories)]),
    series: new Set([...context.own.series, ...adultIds(state.seriesCategories)]),
  };
  const filters: MatchFilters = {
    allowed: (kind: MatchItemKind, item: { category_id?: unknown; name?: unknown }) =>
      !blocked[kind].has(categoryIdOf(item)) && !isAdultName(item, false),
    // `out` is the hidden categories with the other-language ones; an allowed item is in no
    // hidden one.
    preferred: (kind, item) => !context.out[kind].has(categoryIdOf(item)),
  };
  return { filters, out: context.out.movies };
}

export function useMatchFilters(): ViewerMatchFilters {
  const inputs = appStore(
    useShallow((s) => ({
      source: s.source,
      profiles: s.profiles,
      activeProfileId: s.activeProfileId,
      categoryPrefs: s.categoryPrefs,
      parentalPin: s.parentalPin,
      audioLanguage: s.audioLanguage,
      locale: s.locale,
      contentLanguages: s.contentLanguages,
      unlabelledCategories: s.unlabelledCategories,
      movieCategories: s.movieCategories,
      seriesCategories: s.seriesCategories,
      kids: isKidsViewer(s),
    })),
  );
  const unlocked = parentalUnlockStore((s) => s.unlocked);
  return useMemo(() => matchFilters(inputs, { unlocked, kids: inputs.kids }), [inputs, unlocked]);
}
