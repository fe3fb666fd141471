import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { dateFormatCache, formatDay, formatTime } from "./dateFormat";
import { dayOffset, dayStart } from "./days";
import { formatDuration, parseDurationMinutes } from "./durations";
import { shortTexts } from "./shortTexts";

const zone = process.env.TZ;
// A formatter keeps the zone it was made in; the page's zone does not change while it runs.
const inZone = (name: string) => {
  process.env.TZ = name;
  dateFormatCache.clear();
};
afterEach(() => {
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

const at = (iso: string) => Date.parse(iso);
const sec = (iso: string) => at(iso) / 1000;

describe("formatTime and formatDay", () => {
  beforeEach(() => inZone("UTC"));

  it.each(["fr", "de", "en", "it"])(
    "gives two-digit hour and minute in %s, midnight as 00",
    (l) => {
      expect(formatTime(sec("2026-03-29T00:05:00Z"), l)).toBe("00:05");
      expect(formatTime(sec("2026-03-29T21:40:59Z"), l)).toBe("21:40");
      expect(formatTime(sec("2026-03-29T07:03:00Z"), l)).toBe("07:03");
    },
  );

  it("shows the page's local time", () => {
    inZone("Europe/Paris");
    expect(formatTime(sec("2026-03-29T00:05:00Z"), "fr")).toBe("01:05");
    expect(formatTime(sec("2026-03-29T01:05:00Z"), "fr")).toBe("03:05");
  });

  it("gives a short weekday, the day and a short month in each language", () => {
    const day = at("2026-03-29T12:00:00Z");
    const texts = ["fr", "de", "en", "it"].map((l) => formatDay(day, l));
    for (const t of texts) expect(t).toMatch(/29/);
    expect(new Set(texts).size).toBe(4);
    expect(formatDay(new Date(day), "en")).toBe(formatDay(day, "en"));
  });

  it.each([
    ["a start of 1e13 s", () => formatTime(1e13, "fr")],
    ["NaN", () => formatTime(Number.NaN, "de")],
    ["an invalid date", () => formatDay(new Date(Number.NaN), "en")],
    ["huge milliseconds", () => formatDay(1e20, "it")],
  ])("gives an empty text for %s", (_name, run) => {
    expect(run()).toBe("");
  });

  it("makes one formatter per kind and language however often used", () => {
    dateFormatCache.clear();
    for (let i = 0; i < 50; i++) {
      formatTime(i * 600, "fr");
      formatTime(i * 600, "en");
      formatDay(i * 86_400_000, "fr");
    }
    expect([...dateFormatCache.keys()].sort()).toEqual(["day|fr", "time|en", "time|fr"]);
  });
});

describe("formatDuration", () => {
  it.each([
    ["fr", 59.6, "1 h 00"],
    ["en", 59.6, "1 h 0 min"],
    ["de", 59.6, "1 Std. 0 Min."],
    ["it", 59.6, "1 h 0 min"],
    ["fr", 125, "2 h 05"],
    ["de", 125, "2 Std. 5 Min."],
    ["en", 45, "45 min"],
    ["de", 45.4, "45 Min."],
    ["es", 45, "45 min"],
    ["es", 90, "1 h 30"],
    ["fr", 0, ""],
    ["en", -5, ""],
    ["en", Number.NaN, ""],
    ["en", Number.POSITIVE_INFINITY, ""],
    ["en", undefined, ""],
    ["en", null, ""],
  ])("%s %s → %j", (locale, minutes, expected) => {
    expect(formatDuration(locale, minutes)).toBe(expected);
  });

  it("falls back to French for another language", () => {
    expect(shortTexts("es")).toBe(shortTexts("fr"));
    expect(shortTexts.text("de", "left", { n: 5 })).toBe("noch 5 Min.");
  });
});

describe("parseDurationMinutes", () => {
  it.each([
    ["1:30", 90],
    ["01:30:30", 90.5],
    [" 12:05 ", 725],
    ["2h 5", 125],
    ["2H05", 125],
    ["2h", 120],
    ["2 h 30 min", 150],
    ["0h", undefined],
    ["0:00", undefined],
    ["95.5", 95.5],
    ["120", 120],
    ["0", undefined],
    ["-5", undefined],
    ["1:3", undefined],
    ["123:45", undefined],
    ["abc", undefined],
    ["", undefined],
    ["   ", undefined],
    [0, undefined],
    [-1, undefined],
    [42, 42],
    [Number.NaN, undefined],
    [null, undefined],
    [undefined, undefined],
    [{}, undefined],
  ])("%j → %s", (value, expected) => {
    expect(parseDurationMinutes(value)).toBe(expected);
  });
});

describe("local days", () => {
  it.each([
    // Clocks go forward at 02:00: the day has 23 hours.
    ["Europe/Paris", "2026-03-29T08:00:00+02:00", "2026-03-30T00:30:00+02:00", 1],
    ["Europe/Paris", "2026-03-29T00:10:00+01:00", "2026-03-29T23:50:00+02:00", 0],
    ["Europe/Paris", "2026-03-30T10:00:00+02:00", "2026-03-29T00:30:00+01:00", -1],
    // Clocks go back at 03:00: the day has 25 hours.
    ["Europe/Paris", "2026-10-25T00:30:00+02:00", "2026-10-25T23:30:00+01:00", 0],
    ["Europe/Paris", "2026-10-24T22:00:00+02:00", "2026-10-26T00:10:00+01:00", 2],
    // Midnight does not exist on 6 September: clocks jump from 00:00 to 01:00.
    ["America/Santiago", "2026-09-05T12:00:00-04:00", "2026-09-06T01:30:00-03:00", 1],
    ["America/Santiago", "2026-09-05T12:00:00-04:00", "2026-09-05T23:59:00-04:00", 0],
    ["America/Santiago", "2026-09-06T10:00:00-03:00", "2026-09-05T23:30:00-04:00", -1],
    // 4 April has 25 hours: 23:00 to 24:00 happens twice.
    ["America/Santiago", "2026-04-04T00:30:00-03:00", "2026-04-04T23:30:00-04:00", 0],
    ["America/Santiago", "2026-04-04T23:30:00-03:00", "2026-04-05T00:30:00-04:00", 1],
  ])("in %s, from %s, %s is %s days away", (name, now, time, expected) => {
    inZone(name);
    expect(dayOffset(sec(time), at(now))).toBe(expected);
  });

  it.each([
    ["Europe/Paris", "2026-03-29T12:00:00+02:00", 0, "2026-03-29T00:00:00+01:00"],
    ["Europe/Paris", "2026-03-29T12:00:00+02:00", 1, "2026-03-30T00:00:00+02:00"],
    ["Europe/Paris", "2026-10-25T12:00:00+01:00", -1, "2026-10-24T00:00:00+02:00"],
    ["America/Santiago", "2026-09-06T12:00:00-03:00", 0, "2026-09-06T01:00:00-03:00"],
    ["America/Santiago", "2026-09-05T12:00:00-04:00", 2, "2026-09-07T00:00:00-03:00"],
  ])("in %s, from %s, day %s starts at %s", (name, now, n, expected) => {
    inZone(name);
    expect(dayStart(n, at(now))).toBe(at(expected));
  });

  it("counts from the clock by default", () => {
    expect(dayOffset(Date.now() / 1000)).toBe(0);
    expect(dayStart(0)).toBeLessThanOrEqual(Date.now());
  });
});
