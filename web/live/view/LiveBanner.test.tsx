// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { channel } from "../../catalog/testing/records";
import type { EpgData } from "../../catalog/types";
import { resetPlayerWorld, useSubscription } from "../../player/testing/playerFixtures";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const asked = vi.hoisted(
  () =>
    [] as {
      id: number | string;
      limit: number;
      signal: AbortSignal;
      answer: (d: EpgData) => void;
      fail: () => void;
    }[],
);
vi.mock("../../catalog/pipeline/clientOptions", () => ({
  catalogClient: () => ({
    getEpg: (id: number | string, limit: number, signal: AbortSignal) =>
      new Promise<EpgData>((answer, reject) =>
        asked.push({ id, limit, signal, answer, fail: () => reject(new Error("502")) }),
      ),
  }),
}));

const { LiveBanner } = await import("./LiveBanner");

const NOW = 1_700_000_000_000;
const T = NOW / 1000;
const guide = (id: number, title: string): EpgData =>
  ({
    channel_id: String(id),
    events: [
      {
        id: "1",
        title,
        description: "<i>desc</i>",
        start_timestamp: T - 600,
        stop_timestamp: T + 1200,
      },
      {
        id: "2",
        title: "Next",
        description: "",
        start_timestamp: T + 1200,
        stop_timestamp: T + 3000,
      },
    ],
  }) as EpgData;
const $ = (s: string) => document.querySelector<HTMLElement>(s);
const flush = () => act(async () => {});

function banner(channelId: number) {
  return (
    <LiveBanner
      channelId={channelId}
      replay={undefined}
      inCatalogue={undefined}
      covered={false}
      late={0}
    />
  );
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  resetPlayerWorld();
  useSubscription();
  appStore.setState({ locale: "en" });
  a.setLiveStreams([
    channel(1, "1", { name: "<b>Un</b>", num: 1, stream_icon: "javascript:alert(1)" }),
    channel(2, "1", { name: "Deux", num: 2, stream_icon: "http://logo.test/2.png" }),
  ]);
  asked.length = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("LiveBanner", () => {
  it("asks four guide entries, draws them as text, and goes after 5 s", async () => {
    render(banner(1));
    expect(asked.map((q) => [q.id, q.limit])).toEqual([[1, 4]]);
    asked[0].answer(guide(1, "<script>Now</script>"));
    await flush();
    expect($("[data-banner-channel]")?.textContent).toContain("Un</b>");
    expect($("[data-banner-title]")?.textContent).toBe("<script>Now</script>");
    expect($("[data-banner-next]")?.textContent).toMatch(/^Up next · .+ · Next$/);
    expect($("[data-live-banner] script, [data-live-banner] b, [data-live-banner] img")).toBeNull();
    expect(Number($("[data-banner-progress]")?.dataset.bannerProgress)).toBeCloseTo(1 / 3);
    act(() => void vi.advanceTimersByTime(5000));
    expect($("[data-live-banner]")).toBeNull();
  });

  it("drops the request of a channel left, and keeps nothing it answers", async () => {
    const view = render(banner(1));
    view.rerender(banner(2));
    expect(asked[0].signal.aborted).toBe(true);
    asked[0].answer(guide(1, "Late"));
    await flush();
    expect(appStore.getState().epgData["1"]).toBeUndefined();
    expect($("img")?.getAttribute("src")).toBe("http://logo.test/2.png");
  });

  it("a failed guide leaves the banner without a programme and no error", async () => {
    render(banner(2));
    asked[0].fail();
    await flush();
    expect($("[data-banner-title]")).toBeNull();
    expect($("[data-banner-none]")?.textContent).toBe("No programme information");
  });

  it("a channel with a guide asks none", () => {
    a.setEpgData("2", guide(2, "Held"));
    render(banner(2));
    expect(asked).toEqual([]);
    expect($("[data-banner-title]")?.textContent).toBe("Held");
  });
});
