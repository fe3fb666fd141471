import { describe, expect, it } from "vitest";
import { BASE_TEXTS, baseTexts, BASE_TEXTS_FR } from "./base";
import { fillText } from "./fill";
import { UI_LOCALES, type Locale } from "./locale";
import { MAIN_TEXTS, mainText, mainTexts, MAIN_TEXTS_DE } from "./main";
import { SERIES_CONTROLS_TEXTS } from "./seriesControls";

type Tree = { readonly [key: string]: string | Tree };

// Dotted key → text, in the table's own order.
function flatten(table: Tree, prefix = ""): [string, string][] {
  const rows: [string, string][] = [];
  for (const [key, value] of Object.entries(table)) {
    if (typeof value === "string") rows.push([prefix + key, value]);
    else for (const row of flatten(value, `${prefix}${key}.`)) rows.push(row);
  }
  return rows;
}

function placeholders(text: string): string[] {
  return Array.from(text.matchAll(/\{(\w+)\}/g), (m) => m[1]);
}

const CATALOGUES: { name: string; tables: Record<Locale, Tree>; size: number }[] = [
  { name: "base", tables: BASE_TEXTS, size: 76 },
  { name: "main", tables: MAIN_TEXTS, size: 391 },
  { name: "series-and-controls", tables: SERIES_CONTROLS_TEXTS, size: 10 },
];

describe.each(CATALOGUES)("$name catalogue", ({ tables, size }) => {
  const french = flatten(tables.fr);
  const frenchKeys = french.map(([key]) => key);

  it("has the same keys in the same order in all four languages", () => {
    expect(frenchKeys).toHaveLength(size);
    expect(new Set(frenchKeys).size).toBe(size);
    for (const locale of UI_LOCALES) {
      expect(
        flatten(tables[locale]).map(([key]) => key),
        locale,
      ).toEqual(frenchKeys);
    }
  });

  it("has no empty text and no text padded with blanks", () => {
    for (const locale of UI_LOCALES) {
      for (const [key, text] of flatten(tables[locale])) {
        expect(text.trim(), `${locale} ${key}`).not.toBe("");
        expect(text, `${locale} ${key}`).toBe(text.trim());
      }
    }
  });

  it("gives each key the same placeholders in every language, each at most once", () => {
    const expected = new Map(french.map(([key, text]) => [key, placeholders(text).sort()]));
    for (const locale of UI_LOCALES) {
      for (const [key, text] of flatten(tables[locale])) {
        const names = placeholders(text);
        expect(new Set(names).size, `${locale} ${key} repeats a placeholder`).toBe(names.length);
        expect(names.sort(), `${locale} ${key}`).toEqual(expected.get(key));
      }
    }
  });

  it("keeps the house typography", () => {
    const problems: string[] = [];
    for (const locale of UI_LOCALES) {
      for (const [key, text] of flatten(tables[locale])) {
        const where = `${locale} ${key}: ${text}`;
        if (text.includes("...")) problems.push(`three dots instead of … in ${where}`);
        if (/[\u00a0\u202f]/.test(text)) problems.push(`non-breaking space in ${where}`);
        if ((locale === "fr" || locale === "it") && text.includes("'")) {
          problems.push(`straight apostrophe in ${where}`);
        }
        const withoutAddresses = text.replace(/\S+:\/\/\S*/g, "");
        if (locale === "fr" && /\S[:;?]/.test(withoutAddresses)) {
          problems.push(`missing space before : ; ? in ${where}`);
        }
        if (locale === "fr" && (/«\S/.test(text) || /\S»/.test(text))) {
          problems.push(`missing space inside « » in ${where}`);
        }
        if (locale === "it" && (/«\s/.test(text) || /\s»/.test(text))) {
          problems.push(`space inside « » in ${where}`);
        }
        const foreignQuotes = { fr: /[“”„]/, it: /[“”„]/, de: /[«»”]/, en: /[«»„]/ }[locale];
        if (foreignQuotes.test(text))
          problems.push(`quotation marks of another language in ${where}`);
      }
    }
    expect(problems).toEqual([]);
  });
});

describe("lookup", () => {
  it.each(["es", "", "FR", "fr-FR", "__proto__", "constructor"])(
    "baseTexts(%j) falls back to French",
    (locale) => {
      expect(baseTexts(locale)).toBe(BASE_TEXTS_FR);
    },
  );

  it("serves each language its own tables", () => {
    for (const locale of UI_LOCALES) {
      expect(baseTexts(locale)).toBe(BASE_TEXTS[locale]);
      expect(mainTexts(locale)).toBe(MAIN_TEXTS[locale]);
    }
    expect(mainTexts("de")).toBe(MAIN_TEXTS_DE);
  });

  it("indexes the view names and the catalogue kinds directly", () => {
    const views = ["home", "search", "live", "replay", "movies", "series", "settings"];
    const kinds = ["live", "movies", "series"];
    for (const locale of UI_LOCALES) {
      const base = baseTexts(locale);
      expect(Object.keys(base.nav)).toEqual(views);
      expect(Object.keys(base.catalog.updating)).toEqual(kinds);
      expect(Object.keys(base.catalog.loadingTitle)).toEqual(kinds);
    }
  });

  it("fills catalogue texts as the screens show them", () => {
    expect(mainText("fr", "reconnecting", { n: 2, max: 5 })).toBe(
      "Flux interrompu, reconnexion… (2/5)",
    );
    expect(mainText("en", "syncJoined", { name: "ZibTV" })).toBe(
      "This device is linked with ZibTV.",
    );
    expect(fillText(baseTexts("de").profile.remove, { name: "Salon $&" })).toBe(
      "Abonnement Salon $& löschen",
    );
    expect(mainText("it", "episodesOne")).toBe("1 episodio");
  });
});
