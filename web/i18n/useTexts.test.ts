import { describe, expect, it } from "vitest";
import { BASE_TEXTS_EN } from "./base";
import { MAIN_TEXTS_IT } from "./main";
import { SERIES_CONTROLS_TEXTS } from "./seriesControls";
import { useLocaleTexts } from "./useTexts";

describe("useLocaleTexts", () => {
  it("returns the catalogues of the language, the same object on every call", () => {
    expect(useLocaleTexts("en").base).toBe(BASE_TEXTS_EN);
    expect(useLocaleTexts("it").main).toBe(MAIN_TEXTS_IT);
    expect(useLocaleTexts("de").seriesControls).toBe(SERIES_CONTROLS_TEXTS.de);
    expect(useLocaleTexts("fr")).toBe(useLocaleTexts("fr"));
    expect(useLocaleTexts("fr").locale).toBe("fr");
  });
});
