// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { movie, series } from "../../catalog/testing/records";
import type { Episode, SeriesInfo } from "../../catalog/types";
import { categoryPrefsKey } from "../../household/categoryPrefs";
import * as controller from "../../player/controller";
import { resetPlayerWorld, useSubscription } from "../../player/testing/playerFixtures";
import { resetSeriesPlaylist } from "../episodes/playlist";
import {
  playingVersions,
  resetPlayingVersions,
  switchVersion,
  findEpisodeInVersion,
  versionNoticeLabel,
  type PlayingVersion,
} from "./playingVersions";
import {
  acceptOffer,
  closeIdleOffer,
  declineOffer,
  dropStaleOffer,
  noteStall,
  qualityOfferStore,
  resetQualityOffers,
} from "./qualityOffer";
import { useVersionChoices } from "./useVersionChoices";

const seriesInfo = vi.hoisted(() => ({
  answers: new Map<number, unknown>(),
  pending: new Map<number, () => void>(),
  hold: false,
}));

vi.mock("../metadata/providerDetails", async (original) => ({
  ...(await original<object>()),
  fetchSeriesInfo: vi.fn(async (_subscription: unknown, id: number) => {
    if (seriesInfo.hold) await new Promise<void>((resolve) => seriesInfo.pending.set(id, resolve));
    if (!seriesInfo.answers.has(id)) throw new Error("no such series");
    return seriesInfo.answers.get(id);
  }),
}));

const MIN = 60_000;
const categories = [
  { category_id: "10", category_name: "FR| FILMS" },
  { category_id: "11", category_name: "EN| MOVIES" },
  { category_id: "12", category_name: "FR| FILMS HD" },
];
// Scores follow the tags: 4K 8, 1080p 6, 720p 4.
const films = [
  movie(1, "10", { name: "Le Voyage (2019) 4K VF" }),
  movie(2, "10", { name: "Le Voyage (2019) 1080p VF" }),
  movie(3, "12", { name: "Le Voyage (2019) 720p VF" }),
  movie(4, "11", { name: "Le Voyage (2019) 1080p VO" }),
  movie(9, "10", { name: "Autre Chose (2001)" }),
];

const player = () => appStore.getState().player;
const offer = () => qualityOfferStore.getState().offer;
const versionIds = () => playingVersions()?.versions.map((v) => v.id);
const byId = (id: number) => playingVersions()!.versions.find((v) => v.id === id)!;
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function ep(season: unknown, number: unknown, id = 500): Episode {
  return { id, season, number, title: "", extension: "mkv" } as Episode;
}

function playFilm(id: number) {
  appStore.getState().setPlayer({
    url: `http://a.test:8080/movie/user/secret/${id}.mp4`,
    title: "Le Voyage",
    movieId: id,
  });
}

function playEpisodeOf(seriesId: number) {
  appStore.getState().setPlayer({
    url: "http://a.test:8080/series/user/secret/70.mkv",
    title: "Dark",
    seriesId,
    episodeId: 70,
    episodeSeason: 1,
    episodeNumber: 2,
  });
}

async function stalls(times: number[]) {
  for (const t of times) noteStall(t);
  await flush();
}

beforeEach(() => {
  resetPlayerWorld();
  resetSeriesPlaylist();
  resetPlayingVersions();
  resetQualityOffers();
  seriesInfo.answers.clear();
  seriesInfo.pending.clear();
  seriesInfo.hold = false;
  useSubscription();
  appStore.setState({
    locale: "en",
    movies: films,
    movieCategories: categories,
    contentLanguages: [],
  });
  vi.spyOn(controller, "startPlayback").mockResolvedValue(undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("playingVersions", () => {
  it("lists the playing film's versions, best first, with the current one marked", () => {
    playFilm(1);
    const versions = playingVersions()!;
    expect(versions.kind).toBe("movie");
    expect(versions.versions.map((v) => [v.id, v.current])).toEqual([
      [1, true],
      [2, false],
      [4, false],
      [3, false],
    ]);
    expect(new Set(versions.versions.map((v) => v.label)).size).toBe(4);
    expect(versionNoticeLabel(byId(2))).toBe("1080p · FR");
  });

  it("gives the very same object for the same inputs, a new one when an input changes", () => {
    playFilm(1);
    const first = playingVersions();
    expect(playingVersions()).toBe(first);
    appStore.setState({ movieCategories: [...categories] });
    expect(playingVersions()).not.toBe(first);
  });

  it.each([
    ["a film without other versions", () => playFilm(9)],
    [
      "a replay",
      () =>
        appStore.getState().setPlayer({
          url: "x",
          title: "R",
          movieId: 1,
          replay: { title: "p", start: 0, stop: 1, offset: 0 },
        }),
    ],
    ["a live channel", () => appStore.getState().setPlayer({ url: "x", title: "C", channelId: 3 })],
  ])("has none for %s", (_, play) => {
    play();
    expect(playingVersions()).toBeNull();
  });

  it("keeps the playing film but no version of a hidden category; none when one is left", () => {
    playFilm(1);
    const key = categoryPrefsKey("movies");
    const hide = (ids: string[]) =>
      appStore.setState({
        categoryPrefs: {
          [key]: { states: Object.fromEntries(ids.map((id) => [id, "hidden"])), order: [], at: 1 },
        },
      });
    hide(["11"]);
    expect(versionIds()).toEqual([1, 2, 3]);
    // The playing film's own category is hidden too: it stays, the others go.
    hide(["10", "11", "12"]);
    expect(playingVersions()).toBeNull();
  });
});

describe("lower-version offer", () => {
  it("offers the best lighter version in the same language after three stalls in 3 minutes", async () => {
    playFilm(1);
    await stalls([0, 1 * MIN, 2.5 * MIN]);
    expect(offer()).toMatchObject({ key: "m:1", version: { id: 2 } });
  });

  it("declining means no further offer for that film while the page runs", async () => {
    playFilm(1);
    await stalls([0, 1000, 2000]);
    declineOffer();
    expect(offer()).toBeNull();
    await stalls([3000, 4000, 5000, 6000]);
    expect(offer()).toBeNull();
  });

  it("an idle offer closes without declining, so it can come again", async () => {
    playFilm(1);
    await stalls([0, 1000, 2000]);
    closeIdleOffer();
    expect(offer()).toBeNull();
    await stalls([3000, 4000]);
    expect(offer()).toBeNull();
    await stalls([5000]);
    expect(offer()?.version.id).toBe(2);
  });

  it("does not count stalls that left the window", async () => {
    playFilm(1);
    await stalls([0, 1000, 4 * MIN + 1000]);
    expect(offer()).toBeNull();
  });

  it("counts afresh for another title", async () => {
    playFilm(1);
    await stalls([0, 1000]);
    playFilm(2);
    await stalls([2000, 3000]);
    expect(offer()).toBeNull();
    await stalls([4000]);
    expect(offer()).toMatchObject({ key: "m:2", version: { id: 3 } });
  });

  it.each([
    ["the lowest version", 3],
    ["the only version in its language", 4],
  ])("has nothing to offer for %s", async (_, id) => {
    playFilm(id);
    await stalls([0, 1000, 2000]);
    expect(offer()).toBeNull();
  });

  it("never offers for a version of unknown quality", async () => {
    appStore.setState({
      movies: [
        movie(1, "10", { name: "Le Voyage (2019) VF" }),
        movie(2, "10", { name: "Le Voyage (2019) 720p VF" }),
      ],
    });
    playFilm(1);
    expect(versionIds()).toEqual([2, 1]);
    await stalls([0, 1000, 2000]);
    expect(offer()).toBeNull();
  });

  it("accepting switches at the position; a stale offer goes when the title changes", async () => {
    playFilm(1);
    await stalls([0, 1000, 2000]);
    await expect(acceptOffer(95)).resolves.toBe(true);
    expect(offer()).toBeNull();
    expect(player()).toMatchObject({ movieId: 2, resumeAt: 95 });

    await stalls([3000, 4000, 5000]);
    expect(offer()?.key).toBe("m:2");
    dropStaleOffer();
    expect(offer()).not.toBeNull();
    playFilm(4);
    dropStaleOffer();
    expect(offer()).toBeNull();
  });
});

describe("switchVersion", () => {
  it.each([
    [12, 12],
    [0, undefined],
  ])(
    "at %s s starts the other film with resumeAt %s and remembers the choice",
    async (at, resumeAt) => {
      playFilm(1);
      appStore.getState().setPlayer({ episodeSeason: 3, notice: "old" });
      await expect(switchVersion(byId(2), at)).resolves.toBe(true);
      expect(player()).toMatchObject({
        url: "http://a.test:8080/movie/user/secret/2.mp4",
        title: "Le Voyage (2019) 1080p VF",
        movieId: 2,
        resumeAt,
        notice: undefined,
        episodeSeason: undefined,
        error: null,
      });
      const key = playingVersions()!.key;
      expect(appStore.getState().movieVersions[key]).toMatchObject({ id: 2, tags: "3.fr" });
      expect(controller.startPlayback).toHaveBeenCalledWith({ keepOpen: true });
    },
  );

  it("does not switch to the current version or without an address", async () => {
    playFilm(1);
    await expect(switchVersion(byId(1), 30)).resolves.toBe(false);
    appStore.setState({ activeProfileId: null });
    resetPlayingVersions();
    const version = { ...byId(2), movie: { ...byId(2).movie!, direct_source: undefined } };
    await expect(switchVersion(version as PlayingVersion, 30)).resolves.toBe(false);
    expect(player().movieId).toBe(1);
    expect(controller.startPlayback).not.toHaveBeenCalled();
  });
});

describe("episode versions", () => {
  const shows = [
    series(30, "20", { name: "Dark (2017) 1080p VF" }),
    series(31, "20", { name: "Dark (2017) 720p VF" }),
    series(32, "20", { name: "Dark (2017) SD VF" }),
  ];
  const info = (...episodes: Episode[]): SeriesInfo => ({
    seasons: [{ number: 1, episodes }],
    metadata: {},
  });

  beforeEach(() => {
    appStore.setState({
      series: shows,
      seriesCategories: [{ category_id: "20", category_name: "FR| SERIES" }],
    });
    playEpisodeOf(30);
  });

  it.each([
    ["the episode", info(ep(1, 1, 501), ep(1, 2, 502)), 502],
    ["seasons that are not a list", { seasons: "x", metadata: {} }, null],
    ["episodes that are not a list", { seasons: [{ number: 1, episodes: 4 }], metadata: {} }, null],
    ["numbers given as text", info(ep("1", "2")), null],
    ["another episode only", info(ep(1, 3)), null],
    ["null entries", { seasons: [null, { episodes: [null, ep(1, 2, 503)] }], metadata: {} }, 503],
  ])("finds %s", async (_, answer, episodeId) => {
    seriesInfo.answers.set(31, answer);
    const found = await findEpisodeInVersion(byId(31));
    expect(found?.episode.id ?? null).toBe(episodeId);
  });

  it("offers only a version that has the playing episode", async () => {
    seriesInfo.answers.set(31, info(ep(1, 3)));
    seriesInfo.answers.set(32, info(ep(1, 2, 777)));
    await stalls([0, 1000, 2000]);
    await waitFor(() => expect(offer()).toMatchObject({ key: "e:70", version: { id: 32 } }));
  });

  it("does not offer when the title changed during the look-up", async () => {
    seriesInfo.hold = true;
    seriesInfo.answers.set(31, info(ep(1, 2)));
    await stalls([0, 1000, 2000]);
    await waitFor(() => expect(seriesInfo.pending.has(31)).toBe(true));
    playFilm(1);
    seriesInfo.pending.get(31)!();
    await flush();
    expect(offer()).toBeNull();
  });

  it("switches to the same episode in the other version and remembers it", async () => {
    seriesInfo.answers.set(31, info(ep(1, 2, 612)));
    await expect(switchVersion(byId(31), 40)).resolves.toBe(true);
    expect(player()).toMatchObject({ seriesId: 31, episodeId: 612, resumeAt: 40 });
    expect(appStore.getState().seriesVersions[playingVersions()!.key]).toMatchObject({ id: 31 });
  });

  it("does not switch when the playing versions changed during the look-up", async () => {
    seriesInfo.hold = true;
    seriesInfo.answers.set(31, info(ep(1, 2, 612)));
    const switched = switchVersion(byId(31), 40);
    await waitFor(() => expect(seriesInfo.pending.has(31)).toBe(true));
    appStore.setState({ series: [...shows] });
    seriesInfo.pending.get(31)!();
    await expect(switched).resolves.toBe(false);
    expect(player().seriesId).toBe(30);
  });

  it("lists only versions with the episode, looking while the checks run", async () => {
    seriesInfo.hold = true;
    seriesInfo.answers.set(31, info(ep(1, 9)));
    seriesInfo.answers.set(32, info(ep(1, 2)));
    const { result } = renderHook(({ active }) => useVersionChoices(active), {
      initialProps: { active: true },
    });
    expect(result.current.looking).toBe(true);
    expect(result.current.shown.map((v) => v.id)).toEqual([30]);
    await waitFor(() => expect(seriesInfo.pending.has(31)).toBe(true));
    await act(async () => seriesInfo.pending.get(31)!());
    expect(result.current.looking).toBe(true);
    await waitFor(() => expect(seriesInfo.pending.has(32)).toBe(true));
    await act(async () => seriesInfo.pending.get(32)!());
    expect(result.current.looking).toBe(false);
    expect(result.current.shown.map((v) => v.id)).toEqual([30, 32]);
  });
});

describe("useVersionChoices", () => {
  it("lists every version of a film", () => {
    playFilm(2);
    const { result } = renderHook(() => useVersionChoices(true));
    expect(result.current).toMatchObject({ looking: false, unread: false });
    expect(result.current.shown.map((v) => v.id)).toEqual([1, 2, 4, 3]);
  });

  it("calls a never-read film catalogue unread and reads it while active", async () => {
    const pipeline = await import("../../catalog/pipeline/loadCatalog");
    const load = vi.spyOn(pipeline, "loadCatalog").mockResolvedValue(undefined);
    appStore.setState({ movies: [] });
    playFilm(2);
    const { result, rerender } = renderHook(({ active }) => useVersionChoices(active), {
      initialProps: { active: false },
    });
    expect(result.current).toMatchObject({ versions: null, unread: true });
    expect(load).not.toHaveBeenCalled();
    rerender({ active: true });
    expect(load).toHaveBeenCalledWith("movies");
  });
});
