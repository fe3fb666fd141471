// Also run in Chromium (vitest.browser.config.ts): the page's engine has Intl data of its own.
import { describe, expect, it } from "vitest";
import { formatDay, formatTime } from "./dateFormat";
import { formatDuration } from "./durations";

const LOCALES = ["fr", "de", "en", "it"];
const local = (h: number, m: number) => new Date(2026, 2, 29, h, m).getTime() / 1000;

describe("time formats in this engine", () => {
  it.each(LOCALES)("%s: two-digit hours from 00 to 23, nothing else", (locale) => {
    expect(formatTime(local(0, 5), locale)).toBe("00:05");
    expect(formatTime(local(9, 7), locale)).toBe("09:07");
    expect(formatTime(local(23, 59), locale)).toBe("23:59");
  });

  it.each(LOCALES)("%s: a day with its number and nothing for an invalid date", (locale) => {
    expect(formatDay(local(12, 0) * 1000, locale)).toMatch(/29/);
    expect(formatDay(Number.NaN, locale)).toBe("");
    expect(formatTime(1e13, locale)).toBe("");
  });

  it("durations need no Intl data", () => {
    expect(LOCALES.map((l) => formatDuration(l, 135))).toEqual([
      "2 h 15",
      "2 Std. 15 Min.",
      "2 h 15 min",
      "2 h 15 min",
    ]);
  });
});
