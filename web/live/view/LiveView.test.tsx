// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { useCallback, useRef, useState } from "react";
import { appStore } from "../../household/state/store";
import { channel } from "../../catalog/testing/records";
import type { LiveStream } from "../../catalog/types";
import { lockParental } from "../../household/parentalUnlockStore";
import { MAIN_TEXTS_EN } from "../../i18n/main";
import { TracksPanel } from "../../player/screen/TracksPanel";
import { startLiveChannel } from "../../player/startLiveChannel";
import { resetPlayerWorld, useSubscription } from "../../player/testing/playerFixtures";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const calls = vi.hoisted(() => ({
  fromTime: [] as number[],
  toLive: [] as (string | undefined)[],
  catchUps: [] as { title: string; offset: number; delayed?: boolean }[],
}));

vi.mock("../../player/controller", async (importOriginal) => ({
  ...(await importOriginal<object>()),
  startPlayback: () => Promise.resolve(),
  playExternally: () => Promise.resolve(),
}));
vi.mock("../../player/catchUp", () => ({
  startCatchUp: (p: { title: string }, _c: number, offset: number, o: { delayed?: boolean }) => (
    calls.catchUps.push({ title: p.title, offset, ...o }),
    true
  ),
  returnToLive: (notice?: string) => (calls.toLive.push(notice), true),
}));
vi.mock("../navigation", async (importOriginal) => ({
  ...(await importOriginal<object>()),
  playFromTime: (t: number) => (calls.fromTime.push(t), Promise.resolve(true)),
  loadProgrammes: () => Promise.resolve([]),
}));

const { LiveView } = await import("./LiveView");
const { useLiveOptions } = await import("./qualityChoice");
const { rememberZapControl } = await import("./liveRules");

const NOW = 1_700_000_000_000;
const CATEGORIES = [
  { category_id: "1", category_name: "FRANCE HD", parent_id: 0 },
  { category_id: "2", category_name: "FRANCE FHD", parent_id: 0 },
];
const ch = (id: number, extra: Partial<LiveStream> = {}) =>
  channel(id, "1", { name: `Chaîne ${id}`, num: id, ...extra });
const LIST = Array.from({ length: 20 }, (_, i) => ch(i + 1));
const C123 = ch(123, { tv_archive: 1 });
const C2345 = ch(2345);
const STREAMS = [...LIST, C123, C2345];

const playing = () => appStore.getState().player.channelId;
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const key = (type: "keydown" | "keyup", k: string, init: KeyboardEventInit = {}) =>
  act(
    () =>
      void window.dispatchEvent(
        new KeyboardEvent(type, { key: k, bubbles: true, cancelable: true, ...init }),
      ),
  );
const press = (...keys: string[]) => {
  for (const k of keys) {
    key("keydown", k);
    key("keyup", k);
  }
};
const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
const $$ = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];
const selected = () => $("[data-live-menu] [data-selected]")?.dataset.playerKey ?? null;

interface HarnessProps {
  paused?: boolean;
  error?: boolean;
  ignored?: boolean;
}
const toggle = vi.fn();

function Harness({ paused = false, error = false, ignored = false }: HarnessProps) {
  const handle = useRef(null);
  return (
    <LiveView
      paused={paused}
      position={0}
      error={error}
      ignored={ignored}
      panelOpen={false}
      toggle={toggle}
      openPanel={() => {}}
      restart={() => {}}
      retry={() => {}}
      handle={handle}
    />
  );
}

/** Plays a channel of the list, a second on so the start throttle lets it through. */
function play(stream: LiveStream, list: readonly LiveStream[] = LIST) {
  vi.setSystemTime(Date.now() + 1000);
  startLiveChannel(stream, { list });
  vi.setSystemTime(Date.now() + 1000);
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  resetPlayerWorld();
  useSubscription();
  appStore.setState({ liveCategories: CATEGORIES, locale: "en" });
  a.setLiveStreams(STREAMS);
  lockParental();
  toggle.mockClear();
  calls.fromTime = [];
  calls.toLive = [];
  calls.catchUps = [];
  Object.defineProperty(window, "innerHeight", { value: 600, configurable: true });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("typed channel numbers", () => {
  it("1, 2, 3 and 1.6 s start channel 123, showing it while typed", () => {
    play(LIST[0]);
    render(<Harness />);
    press("1", "2", "3");
    expect($("[data-number-overlay]")?.textContent).toContain("123");
    expect($("[data-number-channel]")?.textContent).toBe("Chaîne 123");
    wait(1599);
    expect(playing()).toBe(1);
    wait(1);
    expect(playing()).toBe(123);
  });

  it("keeps the last four of 12345", () => {
    play(LIST[0]);
    render(<Harness />);
    press("1", "2", "3", "4", "5");
    wait(1600);
    expect(playing()).toBe(2345);
  });

  it("a select key commits at once, even with the menu bar open", () => {
    play(LIST[0]);
    render(<Harness />);
    press("ContextMenu", "1", "2", "3", "Enter");
    expect(playing()).toBe(123);
    expect($("[data-live-menu]")).toBeNull();
  });

  it("an unknown number says so for 2.5 s and starts nothing", () => {
    play(LIST[0]);
    render(<Harness />);
    press("9", "9", "9");
    wait(1600);
    expect($("[data-number-message]")?.textContent).toBe("No channel number 999.");
    expect(playing()).toBe(1);
    wait(2499);
    expect($("[data-number-message]")).not.toBeNull();
    wait(1);
    expect($("[data-number-message]")).toBeNull();
  });
});

describe("live pause", () => {
  function paused(catchUp: boolean) {
    play(catchUp ? C123 : LIST[0], [LIST[0], C123]);
    const view = render(<Harness />);
    press("MediaPlayPause");
    expect(toggle).toHaveBeenCalledTimes(1);
    view.rerender(<Harness paused />);
    return view;
  }

  it("20 s and resume continues the picture", () => {
    paused(true);
    wait(20_000);
    press("MediaPlayPause");
    expect(toggle).toHaveBeenCalledTimes(2);
    expect(calls.fromTime).toEqual([]);
  });

  it("after 45 s continues as catch-up from the moment paused, offering the way back", () => {
    paused(true);
    press("ContextMenu");
    expect($("[data-player-key=live]")).not.toBeNull();
    expect($("[data-player-key=pause]")?.getAttribute("aria-label")).toBe("Resume");
    wait(45_000);
    press("MediaPlay");
    expect(calls.fromTime).toEqual([NOW / 1000 + 2]);
    expect(toggle).toHaveBeenCalledTimes(1);
  });

  it("without catch-up goes back to live with a notice", () => {
    paused(false);
    wait(45_000);
    press("MediaPlayPause");
    expect(calls.toLive).toEqual([MAIN_TEXTS_EN.noReplayLive]);
  });

  it("an error after a short pause continues from the moment paused", () => {
    const view = paused(true);
    wait(5000);
    view.rerender(<Harness paused error />);
    press("MediaPlayPause");
    expect(calls.fromTime).toEqual([NOW / 1000 + 2]);
  });
});

describe("the menu bar", () => {
  it("OK opens it on its first control; it closes 8 s after its selection last changed", () => {
    play(LIST[0]);
    render(<Harness />);
    press("Enter");
    expect(selected()).toBe("pause");
    wait(7000);
    press("ArrowRight");
    expect(selected()).toBe("down");
    wait(7999);
    expect(selected()).toBe("down");
    wait(1);
    expect($("[data-live-menu]")).toBeNull();
  });

  it("the selection follows its control, and the bar closes when its control goes", () => {
    play(LIST[0]);
    const view = render(<Harness />);
    press("ContextMenu", "ArrowRight", "ArrowRight", "ArrowRight");
    expect(selected()).toBe("channels");
    view.rerender(<Harness paused />);
    expect($("[data-player-key=live]")).not.toBeNull();
    expect(selected()).toBe("channels");
    press("ArrowLeft");
    expect(selected()).toBe("live");
    view.rerender(<Harness />);
    expect($("[data-live-menu]")).toBeNull();
  });

  it("a zap from the bar keeps it open, and the next screen opens it on that control within 3 s", () => {
    play(LIST[0]);
    render(<Harness />);
    press("ContextMenu", "ArrowRight", "ArrowRight", "Enter");
    expect(playing()).toBe(2);
    expect(selected()).toBe("up");
    cleanup();
    render(<Harness />);
    expect(selected()).toBe("up");
    cleanup();
    rememberZapControl("down");
    wait(3001);
    render(<Harness />);
    expect($("[data-live-menu]")).toBeNull();
  });

  it('"fromStart" restarts a replay at 0, else starts the running programme as catch-up', () => {
    play(C123, [C123]);
    const now = Math.floor(Date.now() / 1000);
    a.setEpgData("123", {
      channel_id: "123",
      events: [
        {
          id: "n",
          title: "Now",
          description: "",
          start_timestamp: now - 600,
          stop_timestamp: now + 600,
        },
      ],
    } as never);
    render(<Harness />);
    press("ContextMenu");
    act(() => $("[data-player-key=fromStart]")!.click());
    return Promise.resolve().then(async () => {
      await act(async () => {});
      expect(calls.catchUps).toEqual([{ title: "Now", offset: 0, delayed: true }]);
      a.setPlayer({ replay: { title: "Old", start: now - 7200, stop: now - 3600, offset: 900 } });
      press("ContextMenu");
      act(() => $("[data-player-key=fromStart]")!.click());
      expect(calls.catchUps[1]).toEqual({ title: "Old", offset: 0 });
    });
  });
});

describe("the channel list overlay", () => {
  it.each([
    [600, 7, 6],
    [300, 3, 8],
  ])("at %i px shows %i rows centred on the playing one", (height, rows, first) => {
    Object.defineProperty(window, "innerHeight", { value: height, configurable: true });
    play(LIST[9]);
    render(<Harness />);
    press("ArrowRight");
    const shown = $$("[data-overlay-row]").map((r) => Number(r.dataset.overlayRow));
    expect(shown).toHaveLength(rows);
    expect(shown[0]).toBe(first);
    expect($("[aria-selected=true]")?.dataset.overlayRow).toBe("9");
    expect($("[data-overlay-header]")?.textContent).toBe("Channels · 10/20");
  });

  it("wraps from the last row to the first and starts the row picked", () => {
    play(LIST[19]);
    render(<Harness />);
    press("ArrowRight", "ArrowDown");
    expect($("[aria-selected=true]")?.dataset.overlayRow).toBe("0");
    press("Enter");
    expect($("[data-channel-overlay]")).toBeNull();
    expect(playing()).toBe(1);
  });
});

describe("a long OK", () => {
  it("toggles the playing channel's favourite and opens no menu bar", () => {
    play(LIST[0]);
    render(<Harness />);
    key("keydown", "Enter");
    wait(700);
    key("keydown", "Enter", { repeat: true });
    key("keyup", "Enter");
    expect($("[data-number-message]")?.textContent).toBe(
      MAIN_TEXTS_EN.favAdded.replace("{name}", "Chaîne 1"),
    );
    expect(appStore.getState().favorites).toEqual([1]);
    expect($("[data-live-menu]")).toBeNull();
  });
});

describe("a zap", () => {
  it("shows the new channel's number and name in the key's frame; its stream starts after", () => {
    vi.useFakeTimers({ now: NOW, toFake: ["Date", "setTimeout", "requestAnimationFrame"] });
    play(LIST[0]);
    a.setPlayer({ mode: "integrated" });
    render(<Harness />);
    press("ArrowUp");
    const banner = $("[data-live-banner]");
    expect($("[data-banner-channel]")?.textContent).toBe("Chaîne 2");
    expect(banner?.textContent).toMatch(/^2\s*Chaîne 2/);
    expect(playing()).toBe(1);
    // The frame drawn, then the start.
    act(() => void vi.advanceTimersToNextFrame());
    wait(1);
    expect(playing()).toBe(2);
    expect($("[data-banner-channel]")?.textContent).toBe("Chaîne 2");
  });
});

describe("keys while something covers the live view", () => {
  it("do nothing", () => {
    play(LIST[0]);
    render(<Harness ignored />);
    press("ArrowUp", "ArrowRight", "1", "ContextMenu");
    wait(2000);
    expect(playing()).toBe(1);
    expect($("[data-channel-overlay]")).toBeNull();
    expect($("[data-live-menu]")).toBeNull();
  });
});

describe("the quality choice", () => {
  const FHD = channel(50, "2", { name: "TF1 FHD" });
  const HD = channel(51, "1", { name: "TF1 HD" });
  const HD_OTHER = channel(52, "2", { name: "TF1 HD" });

  function Options() {
    const [open, setOpen] = useState(true);
    const done = useCallback(() => setOpen(false), []);
    const options = useLiveOptions(done);
    if (!open) return null;
    return (
      <TracksPanel
        section="options"
        audio={[]}
        audioIndex={-1}
        subtitles={[]}
        subtitleIndex={-1}
        onAudio={() => {}}
        onSubtitles={() => {}}
        details=""
        {...options}
        onClose={done}
      />
    );
  }

  it("lists every variant, names the category of a shared label, and switches on a pick", async () => {
    a.setLiveStreams([...STREAMS, FHD, HD, HD_OTHER]);
    play(HD, [HD]);
    render(<Options />);
    const items = () =>
      $$("[role=radio]").map(
        (r) => `${r.textContent}${r.getAttribute("aria-checked") === "true" ? "*" : ""}`,
      );
    // The variants follow the first frame.
    expect(items()).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(items()).toEqual(expect.arrayContaining(["FHD", "HD · FRANCE HD*", "HD · FRANCE FHD"]));
    const other = $$("[role=radio]").find((r) => r.textContent === "FHD")!;
    fireEvent.click(other);
    expect(playing()).toBe(50);
    expect($("[role=radio]")).toBeNull();
  });
});
