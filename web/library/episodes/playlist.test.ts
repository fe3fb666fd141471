import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { series as seriesRecord } from "../../catalog/testing/records";
import type { Episode, Season } from "../../catalog/types";
import { BASE_TEXTS_EN } from "../../i18n/base";
import * as controller from "../../player/controller";
import { resetPlayerWorld, useSubscription } from "../../player/testing/playerFixtures";
import {
  currentSeriesPlaylist,
  nextEpisodeTitle,
  orderEpisodes,
  playEpisode,
  playNextEpisode,
  playPreviousEpisode,
  previousEpisodeTitle,
  promptNextEpisode,
  resetSeriesPlaylist,
} from "./playlist";

const show = seriesRecord(5, "20", { name: "Show" });
const other = seriesRecord(6, "20", { name: "Other" });

function ep(season: number, number: number, title = ""): Episode {
  return { id: season * 100 + number, season, number, title, extension: "mkv" };
}

// Given out of order on purpose: the playlist orders seasons and episodes itself.
const seasons: Season[] = [
  { number: 2, episodes: [ep(2, 2), ep(2, 1)] },
  { number: 0, episodes: [ep(0, 1), ep(0, 2)] },
  { number: 1, episodes: [ep(1, 1), ep(1, 2)] },
];

const player = () => appStore.getState().player;
const ids = (list: Episode[]) => list.map((e) => e.id);
let starts: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  resetPlayerWorld();
  resetSeriesPlaylist();
  appStore.setState({ locale: "en" });
  useSubscription();
  starts = vi.spyOn(controller, "startPlayback").mockResolvedValue(undefined);
});
afterEach(() => vi.restoreAllMocks());

describe("playlist order", () => {
  it("plays seasons by number with the specials last", () => {
    expect(ids(orderEpisodes(seasons))).toEqual([101, 102, 201, 202, 1, 2]);
  });

  it("still orders seasons with repeated, negative or missing numbers", () => {
    const odd = [
      { number: 3, episodes: [ep(3, 1)] },
      { number: undefined as unknown as number, episodes: [ep(9, 1)] },
      { number: -1, episodes: [ep(8, 1)] },
      { number: 3, episodes: [ep(3, 2)] },
      { number: 0, episodes: [ep(0, 1)] },
    ];
    expect(ids(orderEpisodes(odd))).toEqual([801, 301, 302, 901, 1]);
  });

  const walk: [string, number, string, string][] = [
    ["the first episode", 101, "Show · S1 E2", ""],
    ["across a season border", 102, "Show · S2 E1", "Show · S1 E1"],
    ["from the last regular episode to the specials", 202, "Show · S0 E1", "Show · S2 E1"],
    ["the last special", 2, "", "Show · S0 E1"],
  ];
  it.each(walk)("next and previous of %s", (_, episodeId, next, previous) => {
    playEpisode(show, ep(1, 1), { seasons });
    appStore.getState().setPlayer({ episodeId });
    expect([nextEpisodeTitle(), previousEpisodeTitle()]).toEqual([next, previous]);
  });

  it("has no next or previous while another series plays", () => {
    playEpisode(show, ep(1, 1), { seasons });
    appStore.getState().setPlayer({ seriesId: other.series_id, episodeId: 102 });
    expect([nextEpisodeTitle(), previousEpisodeTitle()]).toEqual(["", ""]);
    expect([playNextEpisode(), playPreviousEpisode(), promptNextEpisode()]).toEqual([
      false,
      false,
      false,
    ]);
  });

  it("keeps the playlist when next plays, and marks the end only when a next exists", () => {
    playEpisode(show, ep(1, 2), { seasons });
    const list = currentSeriesPlaylist();
    expect(playNextEpisode()).toBe(true);
    expect(currentSeriesPlaylist()).toBe(list);
    expect(player()).toMatchObject({ episodeId: 201, title: "Show · S2 E1" });
    expect(starts).toHaveBeenLastCalledWith({ keepOpen: true });

    appStore.getState().setPlayer({ isPlaying: true });
    expect(promptNextEpisode()).toBe(true);
    expect(player()).toMatchObject({ ended: true, isPlaying: false });

    appStore.getState().setPlayer({ episodeId: 2, ended: undefined, isPlaying: true });
    expect(promptNextEpisode()).toBe(false);
    expect(player()).toMatchObject({ ended: undefined, isPlaying: true });
  });
});

describe("playEpisode", () => {
  const saved = () => appStore.getState().saveResumePosition("a:episode:101", 600, 2400);

  const resumeCases: [string, number | undefined, boolean, number | undefined][] = [
    ["resumeAt 0 starts at zero over a saved position", 0, true, 0],
    ["no resumeAt resumes at the saved position", undefined, true, 600],
    ["no resumeAt and nothing saved starts from the top", undefined, false, undefined],
    ["a given resumeAt wins", 90, true, 90],
  ];
  it.each(resumeCases)("%s", (_, resumeAt, withSaved, expected) => {
    if (withSaved) saved();
    expect(playEpisode(show, ep(1, 1), resumeAt === undefined ? {} : { resumeAt })).toBe(true);
    expect(player().resumeAt).toBe(expected);
  });

  it("writes the episode over a film and clears the open session", () => {
    appStore
      .getState()
      .setPlayer({ movieId: 7, channelId: 3, mode: "integrated", sessionId: "s", error: "x" });
    playEpisode(show, ep(2, 5, "Pilot"), { seasons });
    expect(player()).toMatchObject({
      url: "http://a.test:8080/series/user/secret/205.mkv",
      title: "Show · S2 E5 · Pilot",
      seriesId: 5,
      episodeId: 205,
      episodeSeason: 2,
      episodeNumber: 5,
      movieId: undefined,
      channelId: undefined,
      mode: undefined,
      sessionId: undefined,
      error: null,
    });
    expect(starts).toHaveBeenCalledWith({ keepOpen: false });
  });

  const refused: [string, Partial<Episode>][] = [
    ["extension", { extension: "mkv/../x" }],
    ["id", { id: -4 }],
  ];
  it.each(refused)("a refused %s shows the launch error but still sets the playlist", (_, bad) => {
    appStore.getState().setPlayer({ url: "http://a.test/old", isLoading: true });
    expect(playEpisode(show, { ...ep(1, 1), ...bad }, { seasons })).toBe(false);
    expect(player()).toMatchObject({
      url: "http://a.test/old",
      error: BASE_TEXTS_EN.player.launchError,
      isLoading: false,
    });
    expect(currentSeriesPlaylist()?.series).toBe(show);
    expect(starts).not.toHaveBeenCalled();
  });

  it("does nothing without an Xtream subscription, apart from the playlist", () => {
    appStore.setState({ source: "m3u" });
    expect(playEpisode(show, ep(1, 1), { seasons })).toBe(false);
    expect(player()).toMatchObject({ url: null, error: null });
    expect(currentSeriesPlaylist()?.episodes).toHaveLength(6);
  });
});
