// The title of the selected category of the current catalogue view.
import type { AppState } from "../../household/state/store";
import { appStore } from "../../household/state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";

export function categoryTitle(state: AppState): string | undefined {
  const { view } = state;
  let id: string | null;
  let categories: AppState["liveCategories"];
  if (view === "live" || view === "replay") {
    id = state.selectedCategoryId;
    categories = state.liveCategories;
  } else if (view === "movies") {
    id = state.selectedMovieCategoryId;
    categories = state.movieCategories;
  } else if (view === "series") {
    id = state.selectedSeriesCategoryId;
    categories = state.seriesCategories;
  } else {
    return undefined;
  }
  return selectionTitle(id, categories, state.locale);
}

/** The title of one selection among those categories. */
export function selectionTitle(
  id: string | null,
  categories: AppState["liveCategories"],
  locale: AppState["locale"],
): string | undefined {
  const base = baseTexts(locale);
  if (id === null) return base.live.allCategories;
  if (id === "favorites") return base.live.favorites;
  if (id === "history") return base.live.history;
  if (id === "new") return mainTexts(locale).newCategory;
  if (id === "kept") return mainTexts(locale).keptTitle;
  return categories.find((category) => String(category.category_id) === id)?.category_name;
}

export function useCategoryTitle(): string | undefined {
  return appStore(categoryTitle);
}
