import { describe, expect, it, vi } from "vitest";
import type { Category, LiveStream } from "../../catalog/types";

// Each run of the grouping in slices, held until the test lets it finish.
const runs = vi.hoisted(
  () => [] as { list: readonly unknown[]; signal?: AbortSignal; finish: () => void }[],
);
vi.mock("../../catalog/channelVariants", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../../catalog/channelVariants")>();
  return {
    ...actual,
    channelGroupsInSlices: (
      ...[list, categories, options]: Parameters<typeof actual.channelGroupsInSlices>
    ) =>
      new Promise((resolve, reject) => {
        options?.signal?.addEventListener("abort", () => reject(new Error("stopped")));
        runs.push({
          list,
          signal: options?.signal,
          finish: () => resolve(actual.channelGroups(list, categories)),
        });
      }),
  };
});

import { cachedChannelGroups } from "../../catalog/channelVariants";
import { groupLiveListAhead } from "./useLiveGroups";

const categories: Category[] = [{ category_id: "1", category_name: "FRANCE" }];
const list = (n: number): LiveStream[] =>
  Array.from({ length: n }, (_, i) => ({
    stream_id: i,
    name: `Canal ${i % 7} HD`,
    category_id: "1",
  }));

describe("the live list grouped ahead", () => {
  it("runs once per list, stops for a newer one, and not again once grouped", async () => {
    const first = list(30);
    const second = list(40);
    groupLiveListAhead(first, categories, true);
    groupLiveListAhead(first, categories, true);
    expect(runs.map((r) => r.list)).toEqual([first]);
    groupLiveListAhead(second, categories, true);
    expect(runs.map((r) => r.list)).toEqual([first, second]);
    expect(runs[0].signal?.aborted).toBe(true);
    runs[1].finish();
    await vi.waitFor(() => expect(cachedChannelGroups(second, categories)).toBeDefined());
    groupLiveListAhead(second, categories, true);
    groupLiveListAhead(list(50), categories, false);
    groupLiveListAhead([], categories, true);
    expect(runs).toHaveLength(2);
  });
});
