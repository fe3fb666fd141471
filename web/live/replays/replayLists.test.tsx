// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { clearFocusMemory } from "../../foundation/navigation/focusMemory";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import type { LiveStream, Programme } from "../../catalog/types";
import { MAIN_TEXTS_EN } from "../../i18n/main";
import type { KeptReplayRow } from "./keptReplayRows";
import type { ReplayHistoryRow } from "../../catalog/records/replayResume";

const archive = vi.hoisted(() => ({ answer: null as null | (() => Promise<Programme[]>) }));
vi.mock("../../catalog/guide/archiveCache", () => ({
  loadArchive: vi.fn((_id: unknown, options: { signal?: AbortSignal }) => {
    const promise = archive.answer!();
    return new Promise((resolve, reject) => {
      options.signal?.addEventListener("abort", () =>
        reject(new DOMException("Aborted", "AbortError")),
      );
      promise.then(resolve, reject);
    });
  }),
  cachedArchive: vi.fn(() => undefined),
}));
const catchUp = vi.hoisted(() => ({
  startCatchUp: vi.fn((..._: unknown[]) => true),
  returnToLive: vi.fn(),
}));
vi.mock("../../player/catchUp", () => catchUp);

import { ReplayDialog } from "./ReplayDialog";
import { KeptReplayList, ReplayHistoryList } from "./ReplayRowLists";

const saved = new Map<string, PropertyDescriptor | undefined>();
beforeAll(() => {
  for (const [name, value] of Object.entries({ clientWidth: 600, clientHeight: 460 })) {
    saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        return this.hasAttribute("data-catalog-root") ? value : 0;
      },
    });
  }
});
afterAll(() => {
  for (const [name, d] of saved) if (d) Object.defineProperty(HTMLElement.prototype, name, d);
});

const zone = process.env.TZ;
const NOW = Date.parse("2026-05-10T12:30:00Z");
const sec = (iso: string) => Date.parse(iso) / 1000;
const CHANNEL: LiveStream = { stream_id: 12, name: "Channel 12", category_id: "1", tv_archive: 1 };
function p(from: string, to: string, has_archive = true): Programme {
  return {
    id: from,
    title: `P ${from}`,
    description: "",
    start_timestamp: sec(from),
    stop_timestamp: sec(to),
    has_archive,
  };
}

beforeEach(() => {
  process.env.TZ = "UTC";
  vi.useFakeTimers({ now: NOW });
  resetAppStore();
  clearFocusMemory();
  catchUp.startCatchUp.mockClear();
  appStore.setState({
    locale: "en",
    liveStreams: [CHANNEL],
    profiles: [subscription("a")],
    activeProfileId: "a",
    source: "xtream",
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

async function openDialog(listing: Programme[] | Error | "never") {
  archive.answer = () =>
    listing === "never"
      ? new Promise(() => {})
      : listing instanceof Error
        ? Promise.reject(listing)
        : Promise.resolve(listing);
  const onClose = vi.fn();
  const onLive = vi.fn();
  const view = render(<ReplayDialog channel={CHANNEL} onClose={onClose} onLive={onLive} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(20);
  });
  return { view, onClose, onLive };
}
const list = () => document.querySelector<HTMLElement>("[data-replay-list]")!;
const key = (k: string) => act(() => void fireEvent.keyDown(list(), { key: k }));
const day = () => document.querySelector("[data-replay-day]")?.textContent;
const selected = () => document.querySelector('[aria-selected="true"]')?.textContent ?? "";

describe("the replay dialog", () => {
  const listing = [
    p("2026-05-09T20:00:00Z", "2026-05-09T21:00:00Z"),
    p("2026-05-10T08:00:00Z", "2026-05-10T09:00:00Z"),
    p("2026-05-10T12:00:00Z", "2026-05-10T13:00:00Z"),
  ];

  it("opens on today's last recording and Left and Right change days", async () => {
    await openDialog(listing);
    expect(day()).toBe("Today");
    expect(selected()).toContain("P 2026-05-10T12:00");
    key("ArrowLeft");
    expect(day()).toBe("Yesterday");
    key("ArrowLeft");
    expect(day()).toBe("Yesterday");
    key("ArrowRight");
    key("ArrowUp");
    expect(selected()).toContain("P 2026-05-10T08:00");
  });

  it("a recording starts from its beginning even while it runs, without the time-shift mark", async () => {
    const { onClose } = await openDialog(listing);
    key("Enter");
    expect(onClose).toHaveBeenCalled();
    expect(catchUp.startCatchUp).toHaveBeenCalledWith(listing[2], 12, 0);
  });

  it.each([
    ["a failed listing", new Error("down"), true],
    ["a listing still coming", "never" as const, false],
  ])("%s", async (_, answer, error) => {
    const { view } = await openDialog(answer);
    expect(document.body.textContent?.includes(MAIN_TEXTS_EN.replayError)).toBe(error);
    // Closing cancels the wait without an error.
    view.unmount();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(20);
    });
  });

  it("a day of thousands of programmes shows nine rows at most", async () => {
    const many = Array.from({ length: 3000 }, (_, i) => {
      const start = sec("2026-05-10T00:00:00Z") + i * 10;
      return {
        id: String(i),
        title: `N${i}`,
        description: "",
        start_timestamp: start,
        stop_timestamp: start + 10,
        has_archive: true,
      };
    });
    await openDialog(many);
    expect(document.querySelectorAll('[role="option"]').length).toBeLessThanOrEqual(9);
    expect(selected()).toContain("N2999");
  });
});

const row = (i: number) => document.querySelector<HTMLElement>(`[data-catalog-index="${i}"]`)!;

describe("watched replays", () => {
  const history = (finished: boolean, available = true): ReplayHistoryRow => ({
    key: "a:replay:12_100",
    id: 1,
    stream: CHANNEL,
    title: "Film",
    start: sec("2026-05-09T20:00:00Z"),
    stop: sec("2026-05-09T22:00:00Z"),
    time: finished ? 7190 : 1200,
    duration: 7200,
    at: 1,
    finished,
    available,
  });

  it.each([
    ["where it was left", false, true, 1200],
    ["from the beginning once finished", true, true, 0],
    ["not at all once gone", false, false, undefined],
  ])("resume %s", (_, finished, available, from) => {
    render(
      <ReplayHistoryList
        entries={[history(finished, available)]}
        memoryKey="h"
        emptyLabel="None"
      />,
    );
    act(() => row(0).click());
    if (from === undefined) expect(catchUp.startCatchUp).not.toHaveBeenCalled();
    else expect(catchUp.startCatchUp.mock.calls[0][2]).toBe(from);
  });

  it("labels a row with channel, day and status", () => {
    render(<ReplayHistoryList entries={[history(true)]} memoryKey="h" emptyLabel="None" />);
    expect(row(0).getAttribute("aria-label")).toBe("Film, Channel 12, Yesterday, 20:00, Watched");
  });
});

describe("kept replays", () => {
  const kept = (
    state: KeptReplayRow["state"],
    start = "2026-05-09T20:00:00Z",
    n = 0,
  ): KeptReplayRow => ({
    key: `a:12_${sec(start) + n}`,
    id: n,
    stream: CHANNEL,
    title: `Kept ${n}`,
    start: sec(start) + n,
    stop: sec(start) + n + 3600,
    until: 0,
    state,
  });

  it.each([
    ["ready, not finished: where it was left", "ready", 1000, 1000, undefined],
    ["ready, finished: from the beginning", "ready", 3590, 0, undefined],
    ["live: time-shifted from its start", "live", undefined, 0, { delayed: true }],
  ])("%s", (_, state, time, from, options) => {
    const entry = kept(state as KeptReplayRow["state"]);
    if (time !== undefined)
      appStore.setState({
        resumePositions: { [`a:replay:12_${entry.start}`]: { time, duration: 3600, at: 1 } },
      });
    render(<KeptReplayList entries={[entry]} memoryKey="k" emptyLabel="None" />);
    act(() => row(0).click());
    const call = catchUp.startCatchUp.mock.calls[0];
    expect(call.slice(1)).toEqual(options ? [12, from, options] : [12, from]);
  });

  it.each([
    ["the last of three: the new last row", 3, [], 2, "1"],
    [
      "one in the middle of a scrolled list: the row that moved up",
      30,
      ["End", "ArrowUp", "ArrowUp", "ArrowUp"],
      26,
      "26",
    ],
  ])("removing %s takes the focus", (_, count, keys, removed, focused) => {
    const numbers = Array.from({ length: count }, (_, n) => n);
    appStore.setState({
      replayKept: Object.fromEntries(
        numbers.map((n) => [
          kept("ready", undefined, n).key,
          { title: "", stop: sec("2026-05-09T21:00:00Z"), until: 0, at: 1 },
        ]),
      ),
    });
    function Kept() {
      const map = appStore((s) => s.replayKept);
      const rows = numbers
        .map((n) => kept("ready", undefined, n))
        .filter((r) => map[r.key] && !map[r.key].removed);
      return <KeptReplayList entries={rows} memoryKey="k" emptyLabel="None" />;
    }
    render(<Kept />);
    act(() => row(count === 3 ? 2 : 0).focus());
    for (const key of keys) {
      act(() => void fireEvent.keyDown(document.activeElement!, { key }));
      act(() => vi.advanceTimersToNextFrame());
    }
    expect(document.activeElement).toBe(row(removed));
    act(() => void fireEvent.keyDown(row(removed), { key: "ArrowRight" }));
    const remove = document.activeElement as HTMLElement;
    expect(remove.hasAttribute("data-kept-remove")).toBe(true);
    act(() => void fireEvent.keyDown(remove, { key: "Enter" }));
    act(() => vi.advanceTimersToNextFrame());
    expect(document.activeElement?.getAttribute("data-catalog-index")).toBe(focused);
    expect(document.activeElement?.textContent).toContain(
      `Kept ${removed + 1 < count ? removed + 1 : removed - 1}`,
    );
    const now = Number(focused);
    act(() => void fireEvent.keyDown(row(now), { key: "ArrowRight" }));
    act(() => void fireEvent.keyDown(document.activeElement!, { key: "Escape" }));
    expect(document.activeElement).toBe(row(now));
  });
});
