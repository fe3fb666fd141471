import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, series } from "../../catalog/testing/records";
import { continueCards } from "./continueCards";
import { openContext } from "./testing";

beforeEach(() => {
  resetAppStore();
  appStore.setState({
    activeProfileId: "s",
    movies: [
      movie(1, "10", { name: "Old Start" }),
      movie(2, "10", { name: "Seen Only" }),
      movie(3, "11", { name: "Hidden" }),
      movie(4, "10", { name: "New Start" }),
    ],
    series: [series(7, "20", { name: "Dark" })],
    movieHistory: [2, 3],
    resumePositions: {
      "s:movie:1": { time: 60, duration: 600, at: 1_000 },
      "s:movie:4": { time: 300, duration: 600, at: 3_000 },
      "s:movie:3": { time: 10, duration: 600, at: 9_000 },
      "s:episode:70": { time: 5, duration: 50, at: 2_000, series: 7, season: 1, episode: 2 },
    },
    watched: { "s:movie:2": 5_000 },
  });
});

describe("continueCards", () => {
  it("puts started cards first, newest first, then the others, without what is hidden", () => {
    const set = (ids: string[]) => new Set(ids);
    const context = openContext({ own: { live: set([]), movies: set(["11"]), series: set([]) } });
    const cards = continueCards(appStore.getState(), context);
    expect(cards.map((c) => c.key)).toEqual(["movie:4", "series:7", "movie:1", "movie:2"]);
    expect(cards[0]).toMatchObject({ progress: 0.5, watched: false });
    expect(cards[1]).toMatchObject({ episode: "S1 E2" });
    expect(cards[3]).toMatchObject({ watched: true, progress: undefined });
  });
});
