// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import {
  browserSnapshots,
  homeSnapshotWritesDone,
  readHomeSnapshot,
  writeHomeSnapshot,
} from "./snapshotFiles";
import { sanitiseSnapshot } from "./snapshot";
import { HOME_WRITE_DELAY_MS } from "./snapshotWriter";
import { channel, film, resume } from "./testing/fixtures";
import { useHomeRows } from "./useHomeRows";

vi.mock("../../catalog/pipeline/loadCatalog", () => ({ loadCatalog: () => Promise.resolve() }));
vi.mock("../series/newEpisodeChecker", () => ({ startNewEpisodeChecker: () => () => {} }));

const account = subscription("s1", {
  baseUrl: "http://tv.example",
  username: "u",
  password: "pw1",
});

/** Turns of the real event loop until the condition holds (the digest runs off the thread). */
async function until(condition: () => boolean) {
  const end = Date.now() + 10_000;
  while (!condition()) {
    if (Date.now() > end) throw new Error("condition never held");
    await act(() => new Promise<void>((resolve) => setImmediate(resolve)));
  }
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
  appStore.setState({
    source: "xtream",
    profiles: [account],
    activeProfileId: "s1",
    movies: films,
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  browserSnapshots.clear();
  resetAppStore();
});

// One more than the latest-films shelf holds: the oldest is on no shelf.
const films = Array.from({ length: 21 }, (_, i) =>
  film(i + 1, { added: String(1_700_000_000 - i) }),
);

const written = async () => (await readHomeSnapshot(account)).items;

describe("useHomeRows", () => {
  it("draws from the snapshot before the lists are in", async () => {
    appStore.setState({ movies: [], movieHistory: [9] });
    await writeHomeSnapshot(
      account,
      sanitiseSnapshot({ items: { a: { kind: "movie", id: 9, name: "Kept" } } }),
    );
    const { result } = renderHook(() => useHomeRows());
    await until(() => result.current.rows.length > 0);
    expect(result.current.rows[0].cards.map((c) => c.key)).toEqual(["movie:9"]);
    expect(result.current.hero?.key).toBe("movie:9");
  });

  it("writes after the first quiet period, then only for more than new times", async () => {
    const { rerender, result } = renderHook(() => useHomeRows());
    const unread = result.current.snapshot;
    await until(() => result.current.snapshot !== unread);
    await act(async () => vi.advanceTimersByTime(HOME_WRITE_DELAY_MS - 1));
    await homeSnapshotWritesDone();
    expect(browserSnapshots.has("s1")).toBe(false);
    await act(async () => vi.advanceTimersByTime(1));
    await homeSnapshotWritesDone();
    expect(Object.keys(await written())).toHaveLength(20);

    const before = browserSnapshots.get("s1");
    // The same shelves a minute later: new times only.
    await act(async () => vi.advanceTimersByTime(60_000 + HOME_WRITE_DELAY_MS));
    rerender();
    await homeSnapshotWritesDone();
    expect(browserSnapshots.get("s1")).toBe(before);

    act(() => appStore.getState().saveResumePosition("s1:movie:21", 300, 3600));
    await act(async () => vi.advanceTimersByTime(HOME_WRITE_DELAY_MS - 1));
    expect(browserSnapshots.get("s1")).toBe(before);
    await act(async () => vi.advanceTimersByTime(1));
    await homeSnapshotWritesDone();
    expect(await written()).toHaveProperty("movie:21");
  });

  it("ranks a long film list once its years are read after the render, and writes then", async () => {
    const long = Array.from({ length: 6000 }, (_, i) =>
      film(i + 1, { added: String(1_700_000_000 - i) }),
    );
    appStore.setState({ movies: [] });
    const { result } = renderHook(() => useHomeRows());
    const unread = result.current.snapshot;
    await until(() => result.current.snapshot !== unread);
    act(() => appStore.setState({ movies: long }));
    expect(result.current.rows.map((r) => r.id)).toEqual([]);
    await act(async () => vi.advanceTimersByTime(HOME_WRITE_DELAY_MS));
    await homeSnapshotWritesDone();
    expect(browserSnapshots.has("s1")).toBe(false);
    for (let turn = 0; turn < 1000 && result.current.rows.length === 0; turn++)
      await act(async () => vi.advanceTimersByTime(1));
    expect(result.current.rows[0].cards[0].key).toBe("movie:1");
    await act(async () => vi.advanceTimersByTime(HOME_WRITE_DELAY_MS));
    await homeSnapshotWritesDone();
    expect(await written()).toHaveProperty("movie:1");
  });

  it("shows a long channel list's favourites once it is indexed after the render", async () => {
    const long = Array.from({ length: 6000 }, (_, i) => channel(i + 1));
    appStore.setState({ movies: [], favorites: [4000] });
    const { result } = renderHook(() => useHomeRows());
    const unread = result.current.snapshot;
    await until(() => result.current.snapshot !== unread);
    act(() => appStore.setState({ liveStreams: long }));
    expect(result.current.rows.map((r) => r.id)).toEqual([]);
    for (let turn = 0; turn < 1000 && result.current.rows.length === 0; turn++)
      await act(async () => vi.advanceTimersByTime(1));
    expect(result.current.rows.map((r) => [r.id, r.cards.map((c) => c.key)])).toEqual([
      ["favourites", ["live:4000"]],
    ]);
  });

  it("keeps the shelves still while a stream plays", async () => {
    const { result } = renderHook(() => useHomeRows());
    await until(() => result.current.rows.length > 0);
    act(() =>
      appStore.setState({
        player: { url: "http://x", title: "", isPlaying: true, isLoading: false, error: null },
      }),
    );
    act(() => appStore.setState({ resumePositions: { "s1:movie:21": resume(Date.now()) } }));
    expect(result.current.rows.map((r) => r.id)).toEqual(["latestFilms"]);
    act(() =>
      appStore.setState({
        player: { url: null, title: "", isPlaying: false, isLoading: false, error: null },
      }),
    );
    expect(result.current.rows.map((r) => r.id)).toEqual(["history", "latestFilms"]);
  });
});
