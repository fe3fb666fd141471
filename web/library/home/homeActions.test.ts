import { afterEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import type { SeriesInfo } from "../../catalog/types";
import { storeSeriesInfo } from "../metadata/providerDetails";
import { openSeeAll, playEpisodeCard, playMovieCard, seeAllTarget } from "./homeActions";
import type { EpisodeCard, HomeCard, MovieCard } from "./homeTypes";
import { formatLeft, homeTexts } from "./homeTexts";
import { film, resume, show } from "./testing/fixtures";

const played = vi.hoisted(() => ({ episodes: 0, films: [] as unknown[] }));
vi.mock("../episodes/playlist", () => ({
  playEpisode: () => {
    played.episodes++;
    return true;
  },
}));
vi.mock("../../player/controller", () => ({ startPlayback: () => Promise.resolve() }));

const account = subscription("s1", { baseUrl: "http://tv.example", username: "u", password: "p" });

afterEach(() => {
  resetAppStore();
  played.episodes = 0;
});

describe("seeAllTarget", () => {
  const episode = { kind: "episode" } as HomeCard;
  const movie = { kind: "movie" } as HomeCard;
  it.each([
    ["favourites", undefined, { view: "live", selection: "favorites" }],
    ["recentChannels", undefined, { view: "live", selection: "history" }],
    ["newEpisodes", undefined, { view: "series", selection: "history" }],
    ["latestFilms", undefined, { view: "movies", selection: null, sort: "release" }],
    ["latestSeries", undefined, { view: "series", selection: null, sort: "release" }],
    ["history", episode, { view: "series", selection: "history" }],
    ["history", movie, { view: "movies", selection: "history" }],
  ] as const)("%s with %o", (shelf, first, expected) => {
    expect(seeAllTarget(shelf, first)).toEqual(expected);
  });

  it("writes the sort, the selection and the view", () => {
    vi.stubGlobal("requestAnimationFrame", () => 0);
    openSeeAll("latestFilms", undefined);
    const s = appStore.getState();
    expect([s.view, s.selectedMovieCategoryId, s.catalogSort.movies]).toEqual([
      "movies",
      null,
      "release",
    ]);
    openSeeAll("favourites", undefined);
    expect([appStore.getState().view, appStore.getState().selectedCategoryId]).toEqual([
      "live",
      "favorites",
    ]);
    vi.unstubAllGlobals();
  });
});

describe("playing cards", () => {
  it("a double press of an episode card plays once", async () => {
    appStore.setState({ source: "xtream", profiles: [account], activeProfileId: "s1" });
    const info: SeriesInfo = {
      seasons: [
        { number: 1, episodes: [{ id: 70, season: 1, number: 2, title: "", extension: "mp4" }] },
      ],
      metadata: {},
    };
    storeSeriesInfo(account, 7, info);
    const card: EpisodeCard = {
      kind: "episode",
      key: "episode:7",
      series: show(7),
      episodeId: 70,
      position: resume(1),
    };
    const [first, second] = await Promise.all([playEpisodeCard(card), playEpisodeCard(card)]);
    expect([first, second, played.episodes]).toEqual([true, true, 1]);
    expect(await playEpisodeCard({ ...card, episodeId: 71 })).toBe(false);
  });

  const card = (extra: Partial<MovieCard> = {}): MovieCard => ({
    kind: "movie",
    key: "movie:5",
    movie: film(5, { container_extension: "mkv" }),
    versions: [film(5)],
    watched: false,
    ...extra,
  });

  it("a film card plays from its position, and not without an account", () => {
    expect(playMovieCard(card(), new Set())).toBe(false);
    appStore.setState({ source: "xtream", profiles: [account], activeProfileId: "s1" });
    expect(playMovieCard(card({ position: resume(1, { time: 640 }) }), new Set())).toBe(true);
    expect(appStore.getState().player).toMatchObject({
      url: "http://tv.example/movie/u/p/5.mkv",
      movieId: 5,
      resumeAt: 640,
    });
  });
});

describe("formatLeft", () => {
  const texts = homeTexts("en");
  it.each([
    [0, "1 min"],
    [30, "1 min"],
    [3_550, "1 h"],
    [3_660, "1 h 01 min"],
    [7_200, "2 h"],
  ])("%i s → %s", (seconds, expected) => {
    expect(formatLeft(texts, seconds)).toBe(expected);
  });
});
