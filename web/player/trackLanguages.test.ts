import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import type { Locale } from "../foundation/state/types";
import type { SeriesTrackChoice } from "../catalog/records/resumeTypes";
import {
  mpvLanguageList,
  noteOriginalLanguage,
  originalLanguages,
  rememberSeriesTracks,
  toLanguageCode,
  trackChoice,
} from "./trackLanguages";

const NOW = 1_700_000_000_000;

beforeEach(() => {
  resetAppStore();
  originalLanguages.clear();
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
});
afterEach(() => vi.useRealTimers());

describe("toLanguageCode", () => {
  it.each([
    ["pt-BR", "pt"],
    ["en_US", "en"],
    ["DE", "de"],
    ["ger", "de"],
    ["deu", "de"],
    ["fre", "fr"],
    ["GRE", "el"],
    ["nob", "no"],
    ["und", null],
    ["xx", "xx"],
    ["xyz", null],
    ["e1", null],
    ["", null],
    [null, null],
    [undefined, null],
    ["-en", null],
    ["en,--script=x", null],
  ])("%j gives %j", (text, expected) => {
    expect(toLanguageCode(text)).toBe(expected);
  });
});

describe("mpvLanguageList", () => {
  it.each([
    ["de", "de,deu,ger"],
    ["en", "en,eng"],
    ["xx", "xx"],
    ["ger", "de,deu,ger"],
    ["en;rm", ""],
    ["", ""],
  ])("%j gives %j", (code, expected) => {
    expect(mpvLanguageList(code)).toBe(expected);
  });
});

interface Prefs {
  locale?: Locale;
  audio?: string | null;
  subtitles?: string | null;
  remembered?: SeriesTrackChoice;
  original?: string;
}

describe("trackChoice", () => {
  it.each<[string, Prefs, [number?, number?], object]>([
    [
      "interface language with automatic subtitles",
      { locale: "de", audio: null, subtitles: "auto" },
      [undefined, 5],
      { audio: "de", subtitles: "de", subtitlesIfForeign: true },
    ],
    [
      "original language unknown",
      { locale: "it", audio: "orig", subtitles: "auto" },
      [undefined, 5],
      { audio: null, subtitles: "it", subtitlesIfForeign: true },
    ],
    [
      "original language of the film known",
      { locale: "fr", audio: "orig", subtitles: "auto", original: "movie:5=ja" },
      [undefined, 5],
      { audio: "ja", subtitles: "fr", subtitlesIfForeign: true },
    ],
    [
      "a series reads its own original language, not the film's",
      { locale: "fr", audio: "orig", subtitles: null, original: "movie:7=ja" },
      [7, 7],
      { audio: null, subtitles: null, subtitlesIfForeign: false },
    ],
    [
      "fixed audio and subtitles",
      { locale: "fr", audio: "en", subtitles: "es" },
      [undefined, 5],
      { audio: "en", subtitles: "es", subtitlesIfForeign: false },
    ],
    [
      "automatic subtitles follow the audio preference",
      { locale: "fr", audio: "en", subtitles: "auto" },
      [undefined, 5],
      { audio: "en", subtitles: "en", subtitlesIfForeign: true },
    ],
    [
      "remembered subtitles off win over automatic ones",
      { locale: "de", audio: null, subtitles: "auto", remembered: { subtitles: null } },
      [3, undefined],
      { audio: "de", subtitles: null, subtitlesIfForeign: false },
    ],
    [
      "remembered audio alone keeps the subtitle preference",
      { locale: "de", audio: "fr", subtitles: "auto", remembered: { audio: "en" } },
      [3, undefined],
      { audio: "en", subtitles: "fr", subtitlesIfForeign: true },
    ],
    [
      "another series' memory does not apply",
      { locale: "de", audio: null, subtitles: "it", remembered: { audio: "en" } },
      [4, undefined],
      { audio: "de", subtitles: "it", subtitlesIfForeign: false },
    ],
  ])("%s", (_, prefs, [seriesId, movieId], expected) => {
    appStore.setState({
      locale: prefs.locale ?? "fr",
      audioLanguage: prefs.audio ?? null,
      subtitleLanguage: prefs.subtitles ?? null,
      seriesTracks: prefs.remembered ? { s3: prefs.remembered } : {},
    });
    if (prefs.original) {
      const [key, code] = prefs.original.split("=");
      const [kind, id] = key.split(":");
      noteOriginalLanguage(kind as "movie", id, code);
    }
    expect(trackChoice(seriesId, movieId)).toEqual(expected);
  });

  it("keeps only language codes from the movie database", () => {
    appStore.setState({ audioLanguage: "orig" });
    noteOriginalLanguage("movie", 1, "");
    noteOriginalLanguage("movie", 2, "not a language");
    noteOriginalLanguage("movie", 3, "eng");
    expect([...originalLanguages]).toEqual([["movie:3", "en"]]);
  });
});

describe("rememberSeriesTracks", () => {
  const tracks = () => appStore.getState().seriesTracks;
  const stamp = () => appStore.getState().tracksAt;

  it.each<[string, Record<string, SeriesTrackChoice>, object, Record<string, SeriesTrackChoice>]>([
    ["a new audio", {}, { audio: "en" }, { s9: { audio: "en" } }],
    [
      "a new subtitle",
      { s9: { audio: "en" } },
      { subtitles: "fr" },
      { s9: { audio: "en", subtitles: "fr" } },
    ],
    [
      "subtitles turned off",
      { s9: { audio: "en" } },
      { subtitles: null },
      { s9: { audio: "en", subtitles: null } },
    ],
    ["an mpv 639-2 tag", {}, { audio: "ger" }, { s9: { audio: "de" } }],
    [
      "moves the series to the end",
      { s9: { audio: "en" }, s1: { audio: "fr" } },
      { audio: "it" },
      { s1: { audio: "fr" }, s9: { audio: "it" } },
    ],
  ])("stores %s", (_, before, patch, after) => {
    appStore.setState({ seriesTracks: before, tracksAt: 1 });
    rememberSeriesTracks(9, patch);
    expect(tracks()).toEqual(after);
    expect(Object.keys(tracks())).toEqual(Object.keys(after));
    expect(stamp()).toBe(NOW);
  });

  it.each<[string, number | null | string, object]>([
    ["the same audio", 9, { audio: "en" }],
    ["the same audio as a 639-2 tag", 9, { audio: "eng" }],
    ["the same subtitles", 9, { subtitles: "fr" }],
    ["an empty audio", 9, { audio: "" }],
    ["an audio that is no language", 9, { audio: "und" }],
    ["subtitles that are no language", 9, { subtitles: "???" }],
    ["no series", null, { audio: "it" }],
    ["a series id that is not a number", "x", { audio: "it" }],
  ])("leaves everything alone for %s", (_, id, patch) => {
    const before = { s9: { audio: "en", subtitles: "fr" } };
    appStore.setState({ seriesTracks: before, tracksAt: 1 });
    rememberSeriesTracks(id, patch);
    expect(tracks()).toBe(before);
    expect(stamp()).toBe(1);
  });

  it("keeps the newest 200 series in their order", () => {
    const before: Record<string, SeriesTrackChoice> = {};
    for (let i = 1; i <= 200; i++) before[`s${i}`] = { audio: "fr" };
    appStore.setState({ seriesTracks: before });
    rememberSeriesTracks(5, { audio: "en" });
    rememberSeriesTracks(1000, { audio: "en" });
    const keys = Object.keys(tracks());
    expect(keys).toHaveLength(200);
    expect(keys.slice(0, 3)).toEqual(["s2", "s3", "s4"]);
    expect(keys.slice(-3)).toEqual(["s200", "s5", "s1000"]);
  });
});
