// Which language groups the category-language picker shows first, and which behind "show more".
import { collapseRegionCode } from "../../catalog/categoryLanguages";

/** The languages offered first after the interface language. */
const categoryLanguageChoices: readonly string[] = ["fr", "en", "de", "it", "es", "pt", "ar"];

export interface LanguageGroup {
  group: string;
  count: number;
}

interface PickerLayout {
  first: LanguageGroup[];
  further: LanguageGroup[];
  selected: Set<string>;
}

/** `groups` come ordered by count, largest first, as the language count gives them. */
export function pickerLayout(
  groups: readonly LanguageGroup[],
  locale: string,
  languages: readonly string[] | null,
): PickerLayout {
  const present = new Set(groups.map((g) => g.group));
  let preferred = [locale, ...categoryLanguageChoices.filter((c) => c !== locale)].filter((c) =>
    present.has(c),
  );
  if (preferred.length < 2) preferred = groups.slice(0, 6).map((g) => g.group);
  const rank = new Map(preferred.map((group, i) => [group, i]));
  const selected = new Set((languages ?? []).map(collapseRegionCode));

  const first: LanguageGroup[] = [];
  const further: LanguageGroup[] = [];
  for (const g of groups) (rank.has(g.group) || selected.has(g.group) ? first : further).push(g);
  // Stable: equal ranks (the groups only selected) keep the count's order.
  first.sort(
    (a, b) => (rank.get(a.group) ?? preferred.length) - (rank.get(b.group) ?? preferred.length),
  );
  return { first, further, selected };
}

/** The selection with the group added or removed; null once nothing is left. */
export function toggleLanguage(selected: ReadonlySet<string>, group: string): string[] | null {
  const next = new Set(selected);
  if (next.has(group)) next.delete(group);
  else next.add(group);
  return next.size === 0 ? null : Array.from(next);
}
