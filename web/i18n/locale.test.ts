// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { initialLocale, isLocale, setPageLanguage } from "./locale";

describe("initialLocale", () => {
  beforeEach(() => {
    document.documentElement.lang = "zz";
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each([
    { languages: ["de-AT", "fr-FR"], language: "fr-FR", locale: "de", lang: "de" },
    { languages: ["es", "pt-BR"], language: "es", locale: "fr", lang: "zz" },
    { languages: ["IT"], language: "en", locale: "it", lang: "it" },
    { languages: ["es-ES"], language: "en-GB", locale: "en", lang: "en" },
    { languages: [], language: "de-CH", locale: "de", lang: "de" },
    { languages: undefined, language: "it-IT", locale: "it", lang: "it" },
    { languages: [42, null, "fr-CA"], language: undefined, locale: "fr", lang: "fr" },
    { languages: ["e", ""], language: "", locale: "fr", lang: "zz" },
  ])("$languages then $language starts in $locale", ({ languages, language, locale, lang }) => {
    vi.stubGlobal("navigator", { languages, language });
    expect(initialLocale()).toBe(locale);
    expect(document.documentElement.lang).toBe(lang);
  });

  it("starts in French without a navigator", () => {
    vi.stubGlobal("navigator", undefined);
    expect(initialLocale()).toBe("fr");
    expect(document.documentElement.lang).toBe("zz");
  });
});

describe("isLocale", () => {
  it.each(["fr", "de", "en", "it"])("accepts %j", (value) => {
    expect(isLocale(value)).toBe(true);
  });

  it.each([
    ["es"],
    [""],
    ["FR"],
    ["fr-FR"],
    [3],
    [null],
    [undefined],
    [{}],
    [["fr"]],
    ["__proto__"],
  ])("ignores a saved %j", (value) => {
    expect(isLocale(value)).toBe(false);
  });
});

describe("setPageLanguage", () => {
  it("mirrors the language on the root element", () => {
    setPageLanguage("it");
    expect(document.documentElement.lang).toBe("it");
  });
});
