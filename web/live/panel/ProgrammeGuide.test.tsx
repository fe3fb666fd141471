// @vitest-environment jsdom
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import type { LiveStream, Programme } from "../../catalog/types";
import { dateFormatCache } from "../../foundation/time/dateFormat";

const zone = process.env.TZ;
process.env.TZ = "Europe/Paris";
dateFormatCache.clear();
afterAll(() => {
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

const archive = vi.hoisted(() => ({
  loadArchive: vi.fn<(id: number | string, o?: { signal?: AbortSignal }) => Promise<Programme[]>>(),
  cachedArchive: vi.fn<(id: number | string) => Programme[] | undefined>(() => undefined),
}));
vi.mock("../../catalog/guide/archiveCache", () => archive);
const client = vi.hoisted(() => ({
  getEpg: vi.fn<(id: number | string, limit: number, signal?: AbortSignal) => Promise<unknown>>(),
}));
vi.mock("../../catalog/pipeline/clientOptions", () => ({ catalogClient: () => client }));

import { ProgrammeGuide, focusCurrentProgramme, type GuideActions } from "./ProgrammeGuide";

// 20:00 in Paris, a winter day: no change of clock within a week around it.
const NOW = Date.parse("2026-01-14T20:00:00+01:00") / 1000;
const H = 3600;
const DAY = 86_400;

let nextId = 0;
const show = (start: number, stop: number, extra: Partial<Programme> = {}): Programme => ({
  id: String(++nextId),
  title: `Show at ${start}`,
  description: "",
  start_timestamp: start,
  stop_timestamp: stop,
  ...extra,
});

const CHANNEL: LiveStream = {
  stream_id: 5,
  name: "Channel 5",
  tv_archive: 1,
  tv_archive_duration: 7,
};

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((a, b) => {
    resolve = a;
    reject = b;
  });
  return { promise, resolve, reject };
}

function actions(extra: Partial<GuideActions> = {}): GuideActions {
  return {
    onLive: vi.fn(),
    onRestart: vi.fn(),
    onPlayRecording: vi.fn(),
    onFavorite: vi.fn(),
    onLeave: vi.fn(),
    ...extra,
  };
}

function setup(events: Programme[], guide = actions(), channel = CHANNEL) {
  appStore.setState({
    source: "xtream",
    profiles: [subscription("s1", { username: "alice", password: "hunter2secret" })],
    activeProfileId: "s1",
    locale: "en",
    liveStreams: [channel],
    epgData: { [String(channel.stream_id)]: { channel_id: String(channel.stream_id), events } },
  });
  const view = render(<ProgrammeGuide channelId={channel.stream_id} guide={guide} />);
  return { guide, view };
}

const dayBar = () => document.querySelector<HTMLElement>("[data-epg-day]")!;
const entries = () =>
  Array.from(document.querySelectorAll<HTMLElement>("[data-epg-item]:not([data-epg-day])")).filter(
    (e) => !e.hasAttribute("data-epg-restart") && !e.hasAttribute("data-epg-match"),
  );
const titles = () => entries().map((e) => e.querySelector(".block")?.textContent);
const press = (el: Element, key: string, extra: object = {}) =>
  fireEvent.keyDown(el, { key, ...extra });

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW * 1000);
  resetAppStore();
  archive.loadArchive.mockReset();
  archive.cachedArchive.mockReset().mockReturnValue(undefined);
  client.getEpg.mockReset().mockReturnValue(new Promise(() => {}));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("days", () => {
  it("Left twice while the listing loads ends on the day before yesterday with its programmes", async () => {
    const wait = deferred<Programme[]>();
    archive.loadArchive.mockReturnValue(wait.promise);
    setup([show(NOW - H, NOW + H)]);
    press(dayBar(), "ArrowLeft");
    expect(screen.getByText("Loading the guide…")).toBeTruthy();
    press(dayBar(), "ArrowLeft");
    expect(archive.loadArchive).toHaveBeenCalledTimes(1);
    expect(dayBar().getAttribute("data-day-offset")).toBe("-2");
    await act(async () =>
      wait.resolve([
        show(NOW - 2 * DAY, NOW - 2 * DAY + H, { title: "Two days ago" }),
        show(NOW - DAY, NOW - DAY + H),
      ]),
    );
    expect(titles()).toEqual(["Two days ago"]);
    expect(dayBar().textContent).toBe("Monday, January 12");
  });

  it("limits the days to the listing's, ±7 without one, and retries a failed load at the next change", async () => {
    archive.loadArchive.mockRejectedValue(new Error("down"));
    setup([]);
    for (let i = 0; i < 9; i++) {
      press(dayBar(), "ArrowRight");
      await act(async () => {});
    }
    expect(dayBar().getAttribute("data-day-offset")).toBe("7");
    expect(archive.loadArchive).toHaveBeenCalledTimes(7);
    expect(screen.getByText("No program available.")).toBeTruthy();

    cleanup();
    archive.loadArchive
      .mockReset()
      .mockResolvedValue([show(NOW - 3 * DAY, NOW - 3 * DAY + H), show(NOW + DAY, NOW + DAY + H)]);
    setup([]);
    for (let i = 0; i < 5; i++) {
      press(dayBar(), "ArrowLeft");
      await act(async () => {});
    }
    expect(dayBar().getAttribute("data-day-offset")).toBe("-3");
    for (let i = 0; i < 6; i++) press(dayBar(), "ArrowRight");
    expect(dayBar().getAttribute("data-day-offset")).toBe("1");
    expect(dayBar().textContent).toBe("Tomorrow · Thursday, January 15");
    expect(archive.loadArchive).toHaveBeenCalledTimes(1);
  });

  it("shows today from the short guide until the listing is in, then from the listing", async () => {
    archive.loadArchive.mockResolvedValue([
      show(NOW - DAY, NOW - DAY + H),
      show(NOW - H, NOW + H, { title: "From the listing" }),
    ]);
    setup([show(NOW - H, NOW + H, { title: "From the short guide" })]);
    expect(titles()).toEqual(["From the short guide"]);
    press(dayBar(), "ArrowLeft");
    await act(async () => {});
    press(dayBar(), "ArrowRight");
    expect(titles()).toEqual(["From the listing"]);
    expect(dayBar().textContent).toBe("Today · Wednesday, January 14");
  });

  it("takes a cached listing without asking, and ignores an answer for a channel already left", async () => {
    const wait = deferred<Programme[]>();
    archive.loadArchive.mockReturnValue(wait.promise);
    const { guide, view } = setup([]);
    press(dayBar(), "ArrowLeft");
    const other: LiveStream = { ...CHANNEL, stream_id: 6 };
    appStore.setState({ liveStreams: [CHANNEL, other] });
    view.rerender(<ProgrammeGuide channelId={6} guide={guide} />);
    expect(dayBar().getAttribute("data-day-offset")).toBe("0");
    expect(archive.loadArchive.mock.calls[0][1]?.signal?.aborted).toBe(true);
    await act(async () =>
      wait.resolve([show(NOW - DAY, NOW - DAY + H, { title: "Wrong channel" })]),
    );
    press(dayBar(), "ArrowLeft");
    expect(screen.queryByText("Wrong channel")).toBeNull();

    archive.cachedArchive.mockReturnValue([
      show(NOW - DAY + 60, NOW - DAY + H, { title: "Cached" }),
    ]);
    view.rerender(<ProgrammeGuide channelId={5} guide={guide} />);
    press(dayBar(), "ArrowLeft");
    expect(titles()).toEqual(["Cached"]);
    expect(archive.loadArchive).toHaveBeenCalledTimes(2);
  });
});

describe("entries", () => {
  it.each([
    ["on now", { start: NOW - H, stop: NOW + H, has_archive: true }, "onLive", "Clock"],
    [
      "ended, replayable",
      { start: NOW - 3 * H, stop: NOW - 2 * H, has_archive: true },
      "onPlayRecording",
      "replay",
    ],
    [
      "ended, no archive",
      { start: NOW - 3 * H, stop: NOW - 2 * H, has_archive: false },
      "",
      "Clock",
    ],
    ["coming", { start: NOW + H, stop: NOW + 2 * H, has_archive: false }, "", "Clock"],
  ] as const)("%s", (_name, p, called, icon) => {
    const { guide } = setup([show(p.start, p.stop, { has_archive: p.has_archive })]);
    const [entry] = entries();
    entry.click();
    for (const name of ["onLive", "onPlayRecording"] as const)
      expect(guide[name]).toHaveBeenCalledTimes(name === called ? 1 : 0);
    expect(entry.querySelector('[aria-label="Replay"]') !== null).toBe(icon === "replay");
  });

  it("has exactly one entry on now at a programme's stop", () => {
    setup([show(NOW - H, NOW, { title: "Ends now" }), show(NOW, NOW + H, { title: "Starts now" })]);
    const current = document.querySelectorAll('[data-epg-current="true"]');
    expect(Array.from(current, (e) => e.querySelector(".block")?.textContent)).toEqual([
      "Starts now",
    ]);
  });

  it("offers restart and the match below the running programme of today, and names empty titles", () => {
    const onOpen = vi.fn();
    const guide = actions({
      inCatalogue: {
        kind: "film",
        label: "In your films: Dune",
        match: { kind: "film", movie: { stream_id: 1, name: "Dune" }, entry: [], title: "Dune" },
        onOpen,
      },
    });
    setup([show(NOW - H, NOW + H, { title: "" })], guide);
    expect(titles()).toEqual(["Programme inconnu"]);
    (document.querySelector("[data-epg-restart]") as HTMLElement).click();
    expect(guide.onRestart).toHaveBeenCalledOnce();
    screen.getByText("In your films: Dune").click();
    expect(onOpen).toHaveBeenCalledOnce();
    expect(focusCurrentProgramme(document.body)).toBe(true);
    expect(document.activeElement?.getAttribute("data-epg-current")).toBe("true");
  });

  it("renders titles and descriptions as text", () => {
    setup([
      show(NOW - H, NOW + H, { title: "<img src=x onerror=alert(1)>", description: "<b>bold</b>" }),
    ]);
    expect(document.querySelector("img")).toBeNull();
    expect(screen.getByText("<b>bold</b>")).toBeTruthy();
  });
});

describe("keep button", () => {
  const keeps = () => Array.from(document.querySelectorAll<HTMLElement>("[data-epg-keep]"));

  it("stands beside programmes not ended or still replayable, on catch-up channels only", () => {
    setup([
      show(NOW - 8 * DAY, NOW - 8 * DAY + H, { has_archive: true }),
      show(NOW - 3 * H, NOW - 2 * H, { has_archive: true }),
      show(NOW - 2 * H, NOW - H, { has_archive: false }),
      show(NOW - H, NOW + H),
    ]);
    expect(
      entries().map((e) => e.nextElementSibling?.hasAttribute("data-epg-keep") ?? false),
    ).toEqual([false, true, false, true]);
    cleanup();
    setup([show(NOW - H, NOW + H)], actions(), { ...CHANNEL, tv_archive: 0 });
    expect(keeps()).toEqual([]);
  });

  it("keeps and forgets with its keys, and Left comes back to the entry", () => {
    const { guide } = setup([show(NOW - H, NOW + H, { title: "Kept one" })]);
    const [entry] = entries();
    entry.focus();
    press(entry, "ArrowRight");
    const [keep] = keeps();
    expect(document.activeElement).toBe(keep);
    expect(keep.getAttribute("aria-label")).toBe("Save for later");
    press(keep, "Enter");
    expect(Object.values(appStore.getState().replayKept)).toMatchObject([
      { title: "Kept one", stop: NOW + H, until: NOW - H + 7 * DAY },
    ]);
    expect(keeps()[0].getAttribute("aria-pressed")).toBe("true");
    expect(keeps()[0].getAttribute("aria-label")).toBe("Remove from saved");
    press(keeps()[0], "ArrowRight");
    expect(document.activeElement).toBe(keeps()[0]);
    press(keeps()[0], "Enter", { repeat: true });
    expect(keeps()[0].getAttribute("aria-pressed")).toBe("true");
    press(keeps()[0], "Enter");
    expect(keeps()[0].getAttribute("aria-pressed")).toBe("false");
    press(keeps()[0], "ArrowLeft");
    expect(document.activeElement).toBe(entries()[0]);
    expect(guide.onLeave).not.toHaveBeenCalled();
    press(entries()[0], "ArrowLeft");
    expect(guide.onLeave).toHaveBeenCalledOnce();
  });
});

describe("keys", () => {
  it("moves with Up and Down, ignores chords, and tells a short OK from a long one", async () => {
    const { guide } = setup([show(NOW - H, NOW + H), show(NOW + H, NOW + 2 * H)]);
    const [first, second] = entries();
    first.focus();
    press(first, "ArrowDown");
    expect(document.activeElement).toBe(document.querySelector("[data-epg-restart]"));
    press(document.activeElement!, "ArrowDown");
    expect(document.activeElement).toBe(second);
    press(second, "ArrowUp", { ctrlKey: true });
    expect(document.activeElement).toBe(second);
    // From a keep button, Up counts from its programme.
    press(second, "ArrowRight");
    press(document.activeElement!, "ArrowUp");
    expect(document.activeElement).toBe(document.querySelector("[data-epg-restart]"));
    press(first, "Enter");
    fireEvent.keyUp(first, { key: "Enter" });
    expect(guide.onLive).toHaveBeenCalledOnce();
    press(second, "Enter");
    await act(() => vi.advanceTimersByTimeAsync(800));
    fireEvent.keyUp(second, { key: "Enter" });
    expect(guide.onFavorite).toHaveBeenCalledOnce();
  });
});

describe("the day bar", () => {
  it("takes the focus from the first entry as a control, as the entries are", () => {
    setup([show(NOW - H, NOW + H)]);
    const [first] = entries();
    first.focus();
    press(first, "ArrowUp");
    expect(document.activeElement).toBe(dayBar());
    // A focused element no key can act on is dead to a remote: a button, like the entries.
    expect(dayBar().matches("button:not([disabled])")).toBe(true);
    expect(first.matches("button:not([disabled])")).toBe(true);
  });
});

describe("short-guide refresh", () => {
  it("asks after 250 ms and each minute, never two at a time, and stops with the guide", async () => {
    const first = deferred<unknown>();
    client.getEpg.mockReturnValueOnce(first.promise);
    const { view } = setup([show(NOW - H, NOW + H, { title: "Old" })]);
    await act(() => vi.advanceTimersByTimeAsync(249));
    expect(client.getEpg).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(client.getEpg).toHaveBeenCalledWith(5, 10, expect.any(AbortSignal));
    await act(() => vi.advanceTimersByTimeAsync(180_000));
    expect(client.getEpg).toHaveBeenCalledTimes(1);
    client.getEpg.mockResolvedValue({
      channel_id: "5",
      events: [show(NOW - H, NOW + H, { title: "New" })],
    });
    await act(async () =>
      first.resolve({ channel_id: "5", events: [show(NOW - H, NOW + H, { title: "Fresh" })] }),
    );
    expect(titles()).toEqual(["Fresh"]);
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(client.getEpg).toHaveBeenCalledTimes(2);
    const signal = client.getEpg.mock.calls[1][2];
    view.unmount();
    expect(signal?.aborted).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(300_000));
    expect(client.getEpg).toHaveBeenCalledTimes(2);
  });

  it("keeps the guide on a failure and logs no address or credentials", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    client.getEpg.mockRejectedValue(
      new Error(
        "Network error for http://127.0.0.1:9/player_api.php?username=alice&password=hunter2secret (alice/hunter2secret)",
      ),
    );
    setup([show(NOW - H, NOW + H, { title: "Kept" })]);
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(titles()).toEqual(["Kept"]);
    expect(warn).toHaveBeenCalledOnce();
    const line = warn.mock.calls[0].join(" ");
    expect(line).toContain("Failed to load EPG");
    expect(line).toContain("Network error");
    expect(line).not.toMatch(/alice|hunter2secret|127\.0\.0\.1/);
    warn.mockRestore();
  });
});
