// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { series, subscription } from "../../catalog/testing/records";
import type { Category, Series } from "../../catalog/types";
import { useSeriesVersions } from "./useSeriesVersions";

const categories: Category[] = [
  { category_id: "20", category_name: "FR Séries", parent_id: 0 },
  { category_id: "21", category_name: "EN Series", parent_id: 0 },
  { category_id: "22", category_name: "DE Serien", parent_id: 0 },
];
const fr = series(1, "20", { name: "FR - Les Copains (2010)" });
const en = series(2, "21", { name: "EN - Les Copains (2010)" });
const de = series(3, "22", { name: "DE - Les Copains (2010)" });
const alone = series(4, "20", { name: "Autre chose (2001)" });

const ids = (list: readonly { series: Series }[]) => list.map((v) => v.series.series_id);
const render = (item: Series, entry?: Series[], out?: ReadonlySet<string>) =>
  renderHook(() => useSeriesVersions(item, entry, out));

beforeEach(() => {
  resetAppStore();
  appStore.setState({
    source: "xtream",
    profiles: [subscription("s1")],
    activeProfileId: "s1",
    locale: "fr",
    series: [fr, en, de, alone],
    seriesCategories: categories,
  });
});
afterEach(cleanup);

describe("useSeriesVersions", () => {
  it("keeps the first choice while positions and news change, until a chip is picked", () => {
    const { result } = render(en);
    expect(result.current.shown).toHaveLength(3);
    const first = result.current.chosen?.series.series_id;
    const other = first === 3 ? 1 : 3;
    act(() => {
      appStore.setState({
        resumePositions: {
          "s1:episode:99": { time: 60, duration: 100, at: Date.now(), series: other },
        },
        seriesNews: { [other]: "episode" },
        seriesHistory: [other],
      });
    });
    expect(result.current.chosen?.series.series_id).toBe(first);
    act(() => result.current.pick(result.current.shown.find((v) => v.series.series_id === 2)!));
    expect(result.current.series).toBe(en);
  });

  it("offers only the own entries when out blocks every other version", () => {
    const { result } = render(fr, [fr, en], new Set(["20", "21", "22"]));
    expect(ids(result.current.shown)).toEqual(expect.arrayContaining([1, 2]));
    expect(result.current.shown).toHaveLength(2);
    const single = render(fr, undefined, new Set(["21", "22"]));
    expect(ids(single.result.current.shown)).toEqual([1]);
    expect(single.result.current.labels).toEqual([]);
  });

  it("counts a favourite of any version, and un-marks every version", () => {
    appStore.setState({ seriesFavorites: [3, 4] });
    const { result } = render(fr, undefined, new Set(["22"]));
    expect(result.current.favorite).toBe(true);
    act(() => result.current.toggleFavorite());
    expect(appStore.getState().seriesFavorites).toEqual([4]);
    act(() => result.current.toggleFavorite());
    expect(appStore.getState().seriesFavorites).toContain(result.current.series.series_id);
  });

  it.each<[string, Series, ReadonlySet<string> | undefined, boolean]>([
    ["a keyed group with two shown versions", fr, new Set(["22"]), true],
    ["one version left shown", fr, new Set(["21", "22"]), false],
    ["a series without versions", alone, undefined, false],
  ])("remember: %s", (_, item, out, remembered) => {
    const { result } = render(item, undefined, out);
    act(() => result.current.remember());
    expect(Object.keys(appStore.getState().seriesVersions).length > 0).toBe(remembered);
  });
});
