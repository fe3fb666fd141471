// The texts that describe a sort order and a filter, in the dialog and on the category panel.

import type { CatalogFilter, FilterYear } from "../../catalog/filtering";
import type { CatalogSort } from "../../catalog/sorting";
import { versionTextsFor } from "../../catalog/versionLabels";
import { fillText } from "../../i18n/fill";
import type { Locale } from "../../i18n/locale";
import { mainTexts, type MainTexts } from "../../i18n/main";

type OrderTexts = Pick<
  MainTexts,
  "sortProvider" | "sortAdded" | "sortRelease" | "sortName" | "sortRating"
>;
type YearTexts = Pick<MainTexts, "filterAll" | "filterOlder" | "filterDecade">;

const ORDER_KEYS = {
  provider: "sortProvider",
  added: "sortAdded",
  release: "sortRelease",
  name: "sortName",
  rating: "sortRating",
} as const satisfies Record<CatalogSort, keyof OrderTexts>;

export function sortOrderLabel(texts: OrderTexts, order: CatalogSort): string {
  return texts[ORDER_KEYS[order] ?? "sortProvider"];
}

export function filterYearLabel(texts: YearTexts, year: FilterYear | undefined): string {
  if (year === undefined) return texts.filterAll;
  if (typeof year === "number") return String(year);
  if (year === "older") return texts.filterOlder;
  return fillText(texts.filterDecade, { n: year.slice(0, 4) });
}

/** The version's short label in the language (*VOSTFR*, *MULTI*). */
export function filterVersionLabel(
  locale: Locale,
  version: NonNullable<CatalogFilter["version"]>,
): string {
  return versionTextsFor(locale).languages[version];
}

/** One line for the category panel: the parts of the filter that are set, joined by " · ". */
export function filterSummary(locale: Locale, filter: CatalogFilter): string {
  const parts: string[] = [];
  if (filter.year !== undefined) parts.push(filterYearLabel(mainTexts(locale), filter.year));
  if (filter.rating !== undefined) parts.push(`★ ${filter.rating}+`);
  if (filter.uhd) parts.push("4K");
  if (filter.version !== undefined) parts.push(filterVersionLabel(locale, filter.version));
  return parts.join(" · ");
}
