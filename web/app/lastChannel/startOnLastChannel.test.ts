// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as a from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel, subscription } from "../../catalog/testing/records";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { patchLoadState, resetLoadStates } from "../../catalog/pipeline/catalogLoadStore";
import { categoryPrefsKey } from "../../household/categoryPrefs";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import { resetLiveStart, zappingChannels } from "../../player/startLiveChannel";
import { updateStore } from "../../update/updateStore";
import {
  LAST_CHANNEL_WAIT_MS,
  hiddenLiveCategoryIds,
  lastChannelCandidate,
  openLastChannel,
  resetStartOnLastChannel,
  startOnLastChannel,
  waitForLiveList,
} from "./startOnLastChannel";

const CATEGORIES = [
  { category_id: "1", category_name: "FR | Sport", parent_id: 0 },
  { category_id: "2", category_name: "DE | Nachrichten", parent_id: 0 },
  { category_id: "3", category_name: "FR | Cinéma", parent_id: 0 },
];
const STREAMS = [channel(10, "1"), channel(11, "1"), channel(20, "2"), channel(30, "3")];
const PIN = { hash: "a".repeat(64), at: 1 };

function m3uSource(history = [10]) {
  const streams = STREAMS.map((s) => ({
    ...s,
    direct_source: `http://list.test/${s.stream_id}.ts`,
  }));
  a.importPlaylist(streams, CATEGORIES);
  a.setHistory(history);
  a.setStartScreen("lastChannel");
}

function xtreamSource() {
  a.addProfile(subscription("a"));
  a.activateProfile("a");
  a.setHistory([10]);
  a.setStartScreen("lastChannel");
}

function lockCategory(id: string) {
  a.setCategoryPrefs(categoryPrefsKey("live"), { states: { [id]: "locked" }, order: [], at: 1 });
  a.setParentalPin(PIN);
}

beforeEach(() => {
  vi.useFakeTimers({ now: 1_700_000_000_000 });
  resetAppStore();
  resetLoadStates();
  resetLiveStart();
  resetStartOnLastChannel();
  parentalUnlockStore.setState({ unlocked: false });
  allLanguagesStore.setState({ all: false });
  updateStore.setState({ progress: null });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  document.body.innerHTML = "";
});

describe("lastChannelCandidate", () => {
  const cases: [string, () => void, number | null][] = [
    ["the newest history channel of an imported list", () => m3uSource(), 10],
    ["setting not chosen", () => (m3uSource(), a.setStartScreen("usual")), null],
    ["no source", () => a.setStartScreen("lastChannel"), null],
    ["empty history", () => m3uSource([]), null],
    ["channel gone from the list", () => m3uSource([99, 10]), null],
    [
      "locked category, even with the lock open",
      () => {
        m3uSource();
        lockCategory("1");
        parentalUnlockStore.setState({ unlocked: true });
      },
      null,
    ],
    [
      "a stored lock without a code does not count",
      () => {
        m3uSource();
        a.setCategoryPrefs(categoryPrefsKey("live"), {
          states: { "1": "locked" },
          order: [],
          at: 1,
        });
      },
      10,
    ],
    [
      "expired account",
      () => {
        m3uSource();
        a.setAccountInfo({ status: "Active", exp_date: "1600000000" } as never);
      },
      null,
    ],
    [
      "banned account",
      () => {
        m3uSource();
        a.setAccountInfo({ status: "Banned", exp_date: null } as never);
      },
      null,
    ],
    [
      "the live load of a subscription failed",
      () => {
        xtreamSource();
        a.setLiveStreams(STREAMS);
        patchLoadState("live", { error: "boom" });
      },
      null,
    ],
    ["a subscription's channel", () => (xtreamSource(), a.setLiveStreams(STREAMS)), 10],
  ];
  it.each(cases)("%s", (_, arrange, expected) => {
    arrange();
    expect(lastChannelCandidate()?.stream_id ?? null).toBe(expected);
  });

  it("nothing while the browser is offline", () => {
    m3uSource();
    vi.stubGlobal("navigator", { onLine: false });
    expect(lastChannelCandidate()).toBeNull();
  });
});

describe("hiddenLiveCategoryIds", () => {
  it("follows the lock's current state unless told otherwise", () => {
    m3uSource();
    lockCategory("3");
    expect([...hiddenLiveCategoryIds()]).toEqual(["3"]);
    parentalUnlockStore.setState({ unlocked: true });
    expect(hiddenLiveCategoryIds().size).toBe(0);
    expect([...hiddenLiveCategoryIds(appStore.getState(), false)]).toEqual(["3"]);
  });
});

describe("openLastChannel", () => {
  it("shows live, selects the channel's category and zaps through it without hidden ones", () => {
    m3uSource();
    expect(openLastChannel(lastChannelCandidate()!)).toBe(true);
    const s = appStore.getState();
    expect(s.view).toBe("live");
    expect(s.selectedCategoryId).toBe("1");
    expect(s.player).toMatchObject({ url: "http://list.test/10.ts", channelId: 10 });
    expect(zappingChannels().map((c) => c.stream_id)).toEqual([10, 11]);
  });

  it("a category hidden by the content languages gives the history selection", () => {
    m3uSource([20]);
    a.setContentLanguages(["fr"], true);
    openLastChannel(lastChannelCandidate()!);
    expect(appStore.getState().selectedCategoryId).toBe("history");
    expect(appStore.getState().player.channelId).toBe(20);
  });

  it("channels of locked categories stay out of the zapping list", () => {
    m3uSource([10, 30]);
    a.setContentLanguages(["de"], true);
    // The history selection holds 10 and 30; 30's category is locked.
    lockCategory("3");
    openLastChannel(lastChannelCandidate()!);
    expect(appStore.getState().selectedCategoryId).toBe("history");
    expect(zappingChannels().map((c) => c.stream_id)).toEqual([10]);
  });
});

describe("waitForLiveList", () => {
  it("settles at once without a subscription, else when the list or its end arrives", async () => {
    expect(await waitForLiveList(10)).toBe(true);
    xtreamSource();
    const byList = waitForLiveList(LAST_CHANNEL_WAIT_MS);
    a.setLiveStreams(STREAMS);
    expect(await byList).toBe(true);
    a.setLiveStreams([]);
    const byError = waitForLiveList(LAST_CHANNEL_WAIT_MS);
    patchLoadState("live", { error: "boom" });
    expect(await byError).toBe(true);
  });

  it("gives up when the time runs out", async () => {
    xtreamSource();
    const waiting = waitForLiveList(1000);
    vi.advanceTimersByTime(1000);
    expect(await waiting).toBe(false);
  });
});

describe("startOnLastChannel", () => {
  it("starts once per run, after the list arrives", async () => {
    xtreamSource();
    const started = startOnLastChannel();
    vi.advanceTimersByTime(10_000);
    a.setLiveStreams(STREAMS);
    expect(await started).toBe(true);
    expect(appStore.getState().player.url).toBe("http://a.test:8080/live/user/secret/10.ts");
    a.stopPlayback();
    a.setView("home");
    expect(await startOnLastChannel()).toBe(false);
    expect(appStore.getState().player.url).toBeNull();
  });

  it.each<[string, () => void]>([
    [
      "a key pressed while waiting",
      () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown" })),
    ],
    ["a pointer pressed while waiting", () => window.dispatchEvent(new Event("pointerdown"))],
    ["another view shown", () => a.setView("movies")],
    ["something else plays", () => a.playStream(channel(99), "http://other.test/x.ts")],
    [
      "a dialog opened",
      () => document.body.appendChild(document.createElement("dialog")).setAttribute("open", ""),
    ],
    ["an update downloading", () => updateStore.setState({ progress: 0.2 })],
  ])("gives up after %s", async (_, happen) => {
    xtreamSource();
    const started = startOnLastChannel();
    happen();
    a.setLiveStreams(STREAMS);
    expect(await started).toBe(false);
    expect(appStore.getState().player.channelId ?? null).not.toBe(10);
  });

  it("gives up when the list never comes", async () => {
    xtreamSource();
    const started = startOnLastChannel();
    vi.advanceTimersByTime(LAST_CHANNEL_WAIT_MS);
    expect(await started).toBe(false);
  });

  it("does nothing with the usual start screen, and still counts as the run's one try", async () => {
    m3uSource();
    a.setStartScreen("usual");
    expect(await startOnLastChannel()).toBe(false);
    a.setStartScreen("lastChannel");
    expect(await startOnLastChannel()).toBe(false);
  });
});
