import { describe, expect, it } from "vitest";
import type { CatalogFilter, FilterYear } from "../../catalog/filtering";
import type { Locale } from "../../i18n/locale";
import { mainTexts } from "../../i18n/main";
import { filterSummary, filterYearLabel, sortOrderLabel } from "./sortFilterLabels";

describe("filterYearLabel", () => {
  it.each<[Locale, FilterYear | undefined, string]>([
    ["fr", undefined, "Toutes"],
    ["fr", 2019, "2019"],
    ["fr", "older", "Avant 1990"],
    ["fr", "2010s", "Années 2010"],
    ["de", "1990s", "1990er"],
    ["en", "2000s", "2000s"],
    ["it", "2020s", "Anni 2020"],
  ])("%s %j → %s", (locale, year, label) => {
    expect(filterYearLabel(mainTexts(locale), year)).toBe(label);
  });
});

describe("sortOrderLabel", () => {
  it.each([
    ["provider", "Ordre du fournisseur"],
    ["added", "Ajoutés récemment"],
    ["release", "Sortie la plus récente"],
    ["name", "A → Z"],
    ["rating", "Mieux notés"],
  ] as const)("%s → %s", (order, label) => {
    expect(sortOrderLabel(mainTexts("fr"), order)).toBe(label);
  });
});

describe("filterSummary", () => {
  it.each<[Locale, CatalogFilter, string]>([
    [
      "fr",
      { year: "2010s", rating: 7, uhd: true, version: "vostfr" },
      "Années 2010 · ★ 7+ · 4K · VOSTFR",
    ],
    ["fr", {}, ""],
    ["fr", { version: "fr" }, "VF"],
    ["de", { version: "fr", year: 2024 }, "2024 · FR"],
    ["en", { rating: 8, year: "older" }, "Before 1990 · ★ 8+"],
    ["it", { uhd: true }, "4K"],
  ])("%s %j → %s", (locale, filter, summary) => {
    expect(filterSummary(locale, filter)).toBe(summary);
  });
});
