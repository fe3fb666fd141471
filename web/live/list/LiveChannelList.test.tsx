// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useMemo } from "react";
import { clearFocusMemory } from "../../foundation/navigation/focusMemory";
import { guideRequestStore } from "../../foundation/navigation/guideRequestStore";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { rememberVariant } from "../../catalog/channelChoice";
import { toChannelRows } from "../../catalog/channelRows";
import type { LiveStream } from "../../catalog/types";
import { MAIN_TEXTS_EN } from "../../i18n/main";

const live = vi.hoisted(() => ({
  startLiveChannel: vi.fn((..._: unknown[]) => true),
  reorderZappingList: vi.fn(),
  LIVE_PREVIEW_SLOT: "live-preview-slot",
}));
vi.mock("../../player/startLiveChannel", () => live);
const catchUp = vi.hoisted(() => ({ startCatchUp: vi.fn(() => true), returnToLive: vi.fn() }));
vi.mock("../../player/catchUp", () => catchUp);
vi.mock("../../catalog/guide/archiveCache", () => ({
  loadArchive: vi.fn(() => new Promise(() => {})),
  cachedArchive: vi.fn(() => undefined),
}));

// Every row's props at each render of the list; the real (memoised) row still renders.
const rowProps = vi.hoisted(() => new Map<number, Record<string, unknown>[]>());
vi.mock("./ChannelRow", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./ChannelRow")>();
  const { createElement } = await import("react");
  return {
    ...actual,
    ChannelRow(props: import("./ChannelRow").ChannelRowProps) {
      rowProps.set(props.index, [...(rowProps.get(props.index) ?? []), { ...props }]);
      return createElement(actual.ChannelRow, props);
    },
  };
});

import { LiveChannelList, PREVIEW_LOGO_REST_MS } from "./LiveChannelList";

// jsdom has no layout: the list is 460 px high, so its rows render.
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

const channel = (id: number, extra: Partial<LiveStream> = {}): LiveStream => ({
  stream_id: id,
  name: `Channel ${id}`,
  num: id,
  category_id: "1",
  ...extra,
});
const CHANNELS = [1, 2, 3, 123, 5].map((id) => channel(id));

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  clearFocusMemory();
  guideRequestStore.setState({ asked: null });
  live.startLiveChannel.mockReset().mockReturnValue(true);
  live.reorderZappingList.mockClear();
  catchUp.startCatchUp.mockClear();
  appStore.setState({
    locale: "en",
    liveStreams: CHANNELS,
    liveCategories: [{ category_id: "1", category_name: "News" }],
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(streams: readonly LiveStream[] = CHANNELS, props: { replay?: boolean } = {}) {
  const view = render(
    <LiveChannelList streams={streams} memoryKey="live:1" emptyLabel="None" {...props} />,
  );
  goTo(0);
  return view;
}

/** The favourites category: its rows follow the stored order. */
function Favourites() {
  const favorites = appStore((s) => s.favorites);
  const liveStreams = appStore((s) => s.liveStreams);
  const streams = useMemo(
    () => favorites.map((id) => liveStreams.find((c) => c.stream_id === id)!).filter(Boolean),
    [favorites, liveStreams],
  );
  return (
    <LiveChannelList streams={streams} memoryKey="live:favorites" emptyLabel="None" ordering />
  );
}

const row = (i: number) => document.querySelector<HTMLElement>(`[data-catalog-index="${i}"]`)!;
const current = () => Number(document.activeElement?.getAttribute("data-catalog-index"));
function goTo(i: number) {
  act(() => row(i).focus());
}
const down = (key: string, init: KeyboardEventInit = {}) =>
  act(() => void fireEvent.keyDown(document.activeElement!, { key, ...init }));
const up = (key: string) => act(() => void fireEvent.keyUp(document.activeElement!, { key }));
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const frame = () => act(() => vi.advanceTimersToNextFrame());
const message = () => document.querySelector("[data-number-message]")?.textContent ?? "";
const started = () => live.startLiveChannel.mock.calls.map((c) => (c[0] as LiveStream).stream_id);

describe("typed channel numbers", () => {
  it("1, 2, 3 focuses channel 123 after the pause, without starting it", () => {
    mount();
    for (const d of "123") down(d);
    expect(document.querySelector("[data-number-overlay]")?.textContent).toContain("Channel 123");
    wait(1600);
    expect(current()).toBe(3);
    expect(started()).toEqual([]);
  });

  it("OK commits at once and does not choose the row", () => {
    mount();
    down("5");
    down("Enter");
    expect(current()).toBe(4);
    up("Enter");
    wait(3000);
    expect(started()).toEqual([]);
  });

  it("a number outside the list says so for 2.5 s", () => {
    mount();
    for (const d of "99") down(d);
    wait(1600);
    expect(message()).toBe("Channel 99 is not in this category.");
    expect(current()).toBe(0);
    wait(2500);
    expect(message()).toBe("");
  });

  it("finds the row standing for a variant with that number", () => {
    const variants = [
      channel(10, { name: "Alpha HD", num: 7 }),
      channel(11, { name: "Alpha FHD", num: 8 }),
    ];
    const all = [...variants, channel(12, { name: "Beta", num: 9 })];
    appStore.setState({ liveStreams: all });
    const rows = toChannelRows(all, appStore.getState());
    expect(rows.map((c) => c.stream_id)).toEqual([11, 12]);
    mount(rows);
    goTo(1);
    down("7");
    wait(1600);
    expect(current()).toBe(0);
  });

  it.each([
    ["num as text", "42", true],
    ["no number", undefined, false],
    ["not a number", "4a", false],
  ])("a channel with %s", (_, num, found) => {
    mount([channel(1), channel(2, { num })]);
    for (const d of "42") down(d);
    wait(1600);
    expect(current()).toBe(found ? 1 : 0);
  });
});

describe("OK, short and long", () => {
  it("a short press starts the row's channel on release with the list for zapping", () => {
    mount();
    goTo(1);
    down("Enter");
    expect(started()).toEqual([]);
    up("Enter");
    expect(started()).toEqual([2]);
    expect(live.startLiveChannel.mock.calls[0][1]).toEqual({ list: CHANNELS, preview: false });
  });

  it("held, it toggles the favourite once and release chooses nothing", () => {
    mount();
    down("Enter");
    for (let i = 0; i < 5; i++) down("Enter", { repeat: true });
    wait(700);
    expect(appStore.getState().favorites).toEqual([1]);
    expect(message()).toBe("★ Channel 1 added to favourites");
    expect(row(0).querySelector('[aria-label="Favourites"]')).not.toBeNull();
    wait(2000);
    up("Enter");
    expect(started()).toEqual([]);
    expect(appStore.getState().favorites).toEqual([1]);
  });

  it.each([
    ["removes the favourite variant", [10], undefined, []],
    ["adds the remembered variant", [], 10, [10]],
    ["adds the row's own channel", [], undefined, [11]],
  ])("on a grouped row %s", (_, favorites, remembered, after) => {
    const all = [channel(10, { name: "Alpha HD" }), channel(11, { name: "Alpha FHD" })];
    appStore.setState({ liveStreams: all, favorites });
    if (remembered !== undefined) rememberVariant(all[0], appStore.getState());
    else rememberVariant(all[1], appStore.getState());
    mount(toChannelRows(all, appStore.getState()));
    down("Enter");
    wait(700);
    up("Enter");
    expect(appStore.getState().favorites).toEqual(after);
  });

  it("a refused start leaves the hint as it was: there is no demo mode to blame", () => {
    live.startLiveChannel.mockReturnValue(false);
    mount();
    down("Enter");
    up("Enter");
    expect(screen.getByRole("status", { name: "" }).textContent).toContain(
      MAIN_TEXTS_EN.selectChannel,
    );
    expect(document.body.textContent).not.toMatch(/demo/i);
  });

  it("with the row's channel in the preview, OK goes full screen instead of starting it again", () => {
    appStore.setState((s) => ({
      player: { ...s.player, url: "u", mode: "integrated", minimized: true, channelId: 2 },
    }));
    mount();
    goTo(1);
    down("Enter");
    up("Enter");
    expect(appStore.getState().player.minimized).toBe(false);
    expect(started()).toEqual([]);
  });

  it("another row starts in the preview again", () => {
    appStore.setState((s) => ({
      player: { ...s.player, url: "u", mode: "integrated", minimized: true, channelId: 2 },
    }));
    mount();
    wait(80);
    goTo(0);
    down("Enter");
    up("Enter");
    expect(live.startLiveChannel.mock.calls[0][1]).toMatchObject({ preview: true });
  });

  it("in the replay view OK opens the channel's replays", () => {
    mount(CHANNELS, { replay: true });
    down("Enter");
    up("Enter");
    expect(document.querySelector("dialog")?.textContent).toContain("Replay · Channel 1");
    expect(started()).toEqual([]);
  });
});

describe("arranging favourites", () => {
  function startMove(favorites: number[], at: number) {
    appStore.setState({ favorites });
    render(<Favourites />);
    goTo(at);
    down("Enter");
    wait(700);
    up("Enter");
    act(() => screen.getByText(MAIN_TEXTS_EN.favMove).click());
    goTo(at);
  }
  const order = () => appStore.getState().favorites;

  it("moves with Up and Down, stops at the ends, and OK drops it", () => {
    startMove([1, 2, 3], 1);
    expect(row(1).hasAttribute("data-moving")).toBe(true);
    down("ArrowDown");
    frame();
    expect([order(), current()]).toEqual([[1, 3, 2], 2]);
    down("ArrowDown");
    expect(order()).toEqual([1, 3, 2]);
    down("5");
    expect(document.querySelector("[data-number-overlay]")).toBeNull();
    down("Enter");
    expect(document.querySelector("[data-moving]")).toBeNull();
    down("ArrowUp");
    expect(order()).toEqual([1, 3, 2]);
  });

  it("Back restores the order from before and focuses the channel there", () => {
    startMove([1, 2, 3, 5], 0);
    down("ArrowDown");
    frame();
    down("ArrowDown");
    frame();
    expect(order()).toEqual([2, 3, 1, 5]);
    down("Escape");
    frame();
    expect([order(), current()]).toEqual([[1, 2, 3, 5], 0]);
    expect(document.querySelector("[data-moving]")).toBeNull();
  });

  it("ends when the channel leaves the list", () => {
    startMove([1, 2, 3], 1);
    act(() => appStore.getState().setFavorites([1, 3]));
    expect(document.querySelector("[data-moving]")).toBeNull();
    goTo(0);
    down("ArrowDown");
    expect(current()).toBe(1);
    expect(order()).toEqual([1, 3]);
  });

  it("hands each new order to zapping", () => {
    startMove([1, 2, 3], 0);
    down("ArrowDown");
    const lists = live.reorderZappingList.mock.calls.map((c) =>
      (c[0] as LiveStream[]).map((s) => s.stream_id),
    );
    expect(lists.at(-1)).toEqual([2, 1, 3]);
  });

  it("the favourite dialog can remove instead", () => {
    appStore.setState({ favorites: [1, 2] });
    render(<Favourites />);
    goTo(0);
    down("Enter");
    wait(700);
    up("Enter");
    act(() => screen.getByText(MAIN_TEXTS_EN.favRemove).click());
    expect(appStore.getState().favorites).toEqual([2]);
  });
});

describe("the guide", () => {
  it("Right opens it for the focused channel and Left leaves it", () => {
    mount();
    down("ArrowRight");
    expect(document.querySelector("[data-epg-guide]")).not.toBeNull();
    wait(40);
    goTo(0);
    down("ArrowDown");
    expect(document.querySelector("[data-epg-guide]")).toBeNull();
  });

  it.each([
    ["on a row", false],
    ["in the guide", true],
  ])("MediaStop %s stops the preview, once", (_, inGuide) => {
    const stop = vi.fn();
    appStore.setState((s) => ({
      stopPlayback: stop,
      player: { ...s.player, url: "u", mode: "integrated", minimized: true, channelId: 2 },
    }));
    mount();
    if (inGuide) {
      down("ArrowRight");
      wait(40);
      expect(document.activeElement?.closest("[data-epg-guide]")).not.toBeNull();
    }
    down("MediaStop");
    down("MediaStop", { repeat: true });
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["made 3 s before it can act", 3001, false, 0],
    ["made just now", 0, false, 3],
    ["in the replay view", 0, true, 0],
  ])("a request %s", (_, age, replay, focusedAt) => {
    mount(CHANNELS, { replay });
    act(() => guideRequestStore.setState({ asked: { channelId: 123, at: Date.now() - age } }));
    wait(150);
    expect(current()).toBe(focusedAt);
    wait(60);
    const opened = focusedAt !== 0;
    expect(document.querySelector("[data-epg-guide]") !== null).toBe(opened);
    expect(guideRequestStore.getState().asked === null).toBe(!replay);
  });
});

describe("leaving", () => {
  it("mid-preview stops playback once and leaves no timer behind", () => {
    const stop = vi.fn();
    appStore.setState((s) => ({
      stopPlayback: stop,
      player: { ...s.player, url: "u", mode: "integrated", minimized: true, channelId: 2 },
    }));
    const view = mount();
    for (const d of "12") down(d);
    down("Enter");
    act(() => guideRequestStore.getState().ask(1));
    // The list's scroll measure waits for a frame; everything else is the list's own.
    frame();
    view.unmount();
    expect(stop).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("without a preview playback goes on", () => {
    const stop = vi.fn();
    appStore.setState({ stopPlayback: stop });
    mount().unmount();
    expect(stop).not.toHaveBeenCalled();
  });
});

describe("rows", () => {
  it("show names with markup as text and a television for a broken logo", () => {
    const odd = channel(1, { name: "<b>Bold</b> & Co", stream_icon: "http://logo.test/x.png" });
    mount([odd, channel(2)]);
    expect(row(0).textContent).toContain("Bold</b> & Co");
    expect(row(0).querySelector("b")).toBeNull();
    act(() => void fireEvent.error(row(0).querySelector("img")!));
    expect(row(0).querySelector("img")).toBeNull();
    expect(row(0).querySelector("[data-logo-fallback]")).not.toBeNull();
  });

  it("show what is on and how far it has got", () => {
    const now = Math.floor(Date.now() / 1000);
    appStore.setState({
      epgData: {
        "1": {
          channel_id: "1",
          events: [
            {
              id: "a",
              title: "News",
              description: "",
              start_timestamp: now - 900,
              stop_timestamp: now + 2700,
            },
          ],
        },
      },
    });
    mount();
    expect(row(0).querySelector("[data-row-programme]")?.textContent).toBe("News");
    expect((row(0).querySelector("[style*=width]") as HTMLElement).style.width).toBe("25%");
  });

  it("a focus move changes the props of only the two rows whose focus changes", () => {
    const now = Math.floor(Date.now() / 1000);
    const programme = { id: "p", title: "On", description: "", start_timestamp: now - 60 };
    appStore.setState({
      favorites: [3],
      epgData: {
        "3": { channel_id: "3", events: [{ ...programme, stop_timestamp: now + 600 }] },
      },
    });
    mount();
    const last = () => new Map([...rowProps].map(([i, renders]) => [i, renders.at(-1)!]));
    const before = last();
    down("ArrowDown");
    const after = last();
    expect(after.size).toBe(CHANNELS.length);
    const changed = [...after].filter(([i, props]) =>
      Object.keys(props).some((k) => props[k] !== before.get(i)?.[k]),
    );
    expect(current()).toBe(1);
    expect(changed.map(([i]) => i)).toEqual([0, 1]);
  });

  it("the idle preview shows the logo of the channel the focus rests on", () => {
    const logo = (id: number) => `http://logo.test/${id}.png`;
    mount(CHANNELS.map((c) => ({ ...c, stream_icon: logo(c.stream_id) })));
    const shown = () => document.querySelector("[data-preview-idle] img")?.getAttribute("src");
    wait(PREVIEW_LOGO_REST_MS);
    expect(shown()).toBe(logo(1));
    for (let i = 0; i < 3; i++) {
      down("ArrowDown", { repeat: i > 0 });
      wait(PREVIEW_LOGO_REST_MS / 3);
    }
    expect(shown()).toBe(logo(1));
    wait(PREVIEW_LOGO_REST_MS);
    expect(shown()).toBe(logo(123));
  });

  it("an empty list says so with the way back", () => {
    render(<LiveChannelList streams={[]} memoryKey="e" emptyLabel="Nothing" />);
    expect(document.body.textContent).toContain("Nothing");
    expect(document.body.textContent).toContain(MAIN_TEXTS_EN.emptyHint);
  });
});
