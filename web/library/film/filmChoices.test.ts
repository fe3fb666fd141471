import { beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, subscription } from "../../catalog/testing/records";
import type { Movie } from "../../catalog/types";
import { movieEntryKey } from "../../catalog/versionChoice";
import { groupMovieVersions } from "../../catalog/versionGroups";
import * as controller from "../../player/controller";
import {
  chosenVersion,
  favouriteToggle,
  groupOf,
  localisedSynopsis,
  remembersChoice,
  shownVersions,
  startFilm,
  versionTags,
} from "./filmChoices";

// One work in three categories; the 4K VO scores highest.
const vo = movie(1, "10", { name: "Le Voyage (2019) 4K HDR VO" });
const vf = movie(2, "20", { name: "Le Voyage (2019) HD VF" });
const multi = movie(3, "30", { name: "Le Voyage (2019) MULTI" });
const alone = movie(9, "10", { name: "Seul au monde" });
const films = [vo, vf, multi, alone];
const groups = groupMovieVersions(films, []);
const group = groupOf(groups, vf)!;
const ids = (list: { movie: Movie }[]) => list.map((v) => v.movie.stream_id);

beforeEach(() => {
  resetAppStore();
  appStore.setState({
    locale: "en",
    source: "xtream",
    profiles: [subscription("a")],
    activeProfileId: "a",
    movies: films,
  });
});

describe("shown versions", () => {
  const cases: [string, Movie[] | undefined, string[] | undefined, number[]][] = [
    ["every version without out", undefined, undefined, [1, 2, 3]],
    ["out leaves a category out", undefined, ["30"], [1, 2]],
    ["own entries stay even when left out", [multi], ["30", "10"], [2, 3]],
  ];
  it.each(cases)("%s", (_, entry, out, expected) => {
    const shown = shownVersions(group, vf, entry, out && new Set(out));
    expect(ids(shown).sort()).toEqual(expected);
  });

  it("has none without a group", () => {
    expect(shownVersions(undefined, vf, undefined, undefined)).toEqual([]);
  });
});

describe("chosen version", () => {
  const state = () => appStore.getState();
  const choose = (pick?: string, entry?: Movie[]) =>
    chosenVersion(group.versions, group, vf, entry, pick, state())?.movie.stream_id;

  it.each([
    ["the pick", () => {}, movieEntryKey(multi), undefined, 3],
    ["the opened entry", () => {}, undefined, [vo], 1],
    [
      "the viewer's audio among own entries",
      () => appStore.setState({ audioLanguage: "de" }),
      undefined,
      [vo, vf, multi],
      3,
    ],
    [
      "the version started last",
      () =>
        appStore.setState({
          resumePositions: {
            "a:movie:1": { time: 100, duration: 5000, at: 10 },
            "a:movie:3": { time: 100, duration: 5000, at: 20 },
          },
        }),
      undefined,
      undefined,
      3,
    ],
    [
      "the remembered version",
      () =>
        appStore.setState({
          movieVersions: { [group.key!]: { id: 1, tags: "4.hdr.vo", at: 1 } },
        }),
      undefined,
      undefined,
      1,
    ],
  ] as const)("follows %s", (_, arrange, pick, entry, expected) => {
    arrange();
    expect(choose(pick, entry ? [...entry] : undefined)).toBe(expected);
  });

  it("ignores a pick that is not shown", () => {
    const shown = group.versions.filter((v) => v.movie !== multi);
    const chosen = chosenVersion(shown, group, vf, undefined, movieEntryKey(multi), state());
    expect(chosen?.movie).not.toBe(multi);
  });

  it("remembers only for a keyed group with two or more shown", () => {
    expect(remembersChoice(group, group.versions)).toBe(true);
    expect(remembersChoice(group, group.versions.slice(0, 1))).toBe(false);
    const single = groupOf(groups, alone)!;
    expect(remembersChoice({ ...single, key: null }, [1, 2])).toBe(false);
  });

  it("tags the chosen version", () => {
    expect(versionTags(groups.version.get(vo), "en")).toEqual(["4K", "HDR", "OV"]);
    expect(versionTags(groups.version.get(vf), "fr")).toEqual(["VF"]);
    expect(versionTags(undefined, "en")).toEqual([]);
  });
});

describe("favourite over versions", () => {
  it.each([
    ["none marked adds the played film", [], false, [2]],
    ["one version marked removes it", [3], true, [3]],
    ["every marked version is removed", [1, 3, 77], true, [1, 3]],
  ])("%s", (_, favourites, favourite, toggle) => {
    expect(favouriteToggle([vo, vf, multi], vf, favourites)).toEqual({ favourite, toggle });
  });
});

describe("localisedSynopsis", () => {
  it.each([
    ["a plain synopsis", { synopsis: "S", plot: "P" }, "en", "S"],
    ["the plot without synopsis", { plot: "P" }, "en", "P"],
    ["the interface language", { synopsis: { en: "E", fr: "F" } }, "en", "E"],
    ["French without the language", { synopsis: { fr: "F", en: "E" } }, "de", "F"],
    ["English without French", { synopsis: { en: "E" } }, "it", "E"],
    ["nothing usable", { synopsis: { de: "" } }, "it", ""],
  ])("%s", (_, film, locale, expected) => {
    expect(localisedSynopsis(film as Partial<Movie>, locale).synopsis).toBe(expected);
  });
});

describe("startFilm", () => {
  it("writes the film over an episode and keeps an explicit start at zero", () => {
    const starts = vi.spyOn(controller, "startPlayback").mockResolvedValue(undefined);
    appStore.setState({
      player: {
        ...appStore.getState().player,
        seriesId: 5,
        episodeId: 50,
        mode: "integrated",
        sessionId: "s",
        volume: 3,
      } as never,
    });
    startFilm(vf, "http://a.test/movie/u/p/2.mp4", 0);
    expect(appStore.getState().player).toMatchObject({
      url: "http://a.test/movie/u/p/2.mp4",
      title: vf.name,
      movieId: 2,
      resumeAt: 0,
      seriesId: undefined,
      episodeId: undefined,
      mode: undefined,
      sessionId: undefined,
      volume: 3,
    });
    expect(starts).toHaveBeenCalledWith();
    vi.restoreAllMocks();
  });
});
