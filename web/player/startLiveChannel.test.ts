import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { channel, subscription } from "../catalog/testing/records";
import type { AccountInfo } from "../catalog/types";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { MAIN_TEXTS_EN } from "../i18n/main";
import { returnToLive, startCatchUp } from "./catchUp";
import {
  currentLiveChannel,
  resetLiveStart,
  startLiveChannel,
  streamFormats,
  zappingChannels,
} from "./startLiveChannel";
import { resetPlayerWorld, useSubscription } from "./testing/playerFixtures";

function info(formats: unknown): AccountInfo {
  return {
    status: "Active",
    exp_date: null,
    is_trial: "0",
    active_cons: "0",
    max_connections: "1",
    allowed_output_formats: formats,
  };
}

describe("streamFormats", () => {
  it.each([
    ["no account information", null, { integrated: "m3u8", external: "ts" }],
    ["not a list", "ts", { integrated: "m3u8", external: "ts" }],
    ["empty list", [], { integrated: "m3u8", external: "ts" }],
    ["both", [" M3U8 ", "ts"], { integrated: "m3u8", external: "ts" }],
    ["HLS only", ["m3u8"], { integrated: "m3u8", external: "m3u8" }],
    ["TS only", ["ts"], { integrated: "ts", external: "ts" }],
    ["neither", ["rtmp"], { integrated: null, external: "ts" }],
  ])("%s", (_, formats, expected) => {
    expect(streamFormats(formats === null ? null : info(formats))).toEqual(expected);
  });
});

describe("startLiveChannel", () => {
  beforeEach(() => {
    resetAppStore();
    resetLiveStart();
    vi.useFakeTimers({ now: 1_000_000 });
  });
  afterEach(() => vi.useRealTimers());

  const useSubscription = () =>
    appStore.setState({ profiles: [subscription("a")], activeProfileId: "a", source: "xtream" });

  it("plays an imported entry at its own address and records the list", () => {
    const entry = channel(5, "m3u:News", { direct_source: "http://list.test/5.ts" });
    const list = [entry, channel(6)];
    expect(startLiveChannel(entry, { list })).toBe(true);
    expect(appStore.getState().player).toMatchObject({
      url: "http://list.test/5.ts",
      channelId: 5,
      title: "Channel 5",
    });
    expect(zappingChannels()).toBe(list);
  });

  it("plays a provider channel at the account's live address in both formats", () => {
    useSubscription();
    expect(startLiveChannel(channel(12))).toBe(true);
    expect(appStore.getState().player).toMatchObject({
      url: "http://a.test:8080/live/user/secret/12.ts",
      embeddedUrl: "http://a.test:8080/live/user/secret/12.m3u8",
      channelId: 12,
    });
  });

  it("cannot start a provider channel without an active subscription or with a bad id", () => {
    expect(startLiveChannel(channel(12))).toBe(false);
    useSubscription();
    vi.advanceTimersByTime(1000);
    expect(startLiveChannel(channel(-1))).toBe(false);
    expect(appStore.getState().player.url).toBeNull();
  });

  it("starts at most one channel per second; a throttled start succeeds and does nothing", () => {
    useSubscription();
    expect(startLiveChannel(channel(1), { list: [channel(1)] })).toBe(true);
    const other = [channel(2)];
    expect(startLiveChannel(channel(2), { list: other })).toBe(true);
    expect(appStore.getState().player.channelId).toBe(1);
    expect(zappingChannels()).not.toBe(other);
    vi.advanceTimersByTime(1000);
    expect(startLiveChannel(channel(2))).toBe(true);
    expect(appStore.getState().player.channelId).toBe(2);
  });
});

describe("how a channel plays", () => {
  let shell: FakeShell | undefined;
  beforeEach(() => {
    resetPlayerWorld();
    vi.useFakeTimers({ now: 1_000_000, toFake: ["Date"] });
    appStore.setState({ locale: "en" });
    useSubscription();
  });
  afterEach(() => {
    shell?.uninstall();
    shell = undefined;
    vi.useRealTimers();
  });

  it("under auto in the integrated player; a preview stays small and open", async () => {
    startLiveChannel(channel(12));
    await vi.waitFor(() => expect(appStore.getState().player.mode).toBe("integrated"));
    vi.advanceTimersByTime(1000);
    startLiveChannel(channel(13), { preview: true });
    expect(appStore.getState().player).toMatchObject({
      channelId: 13,
      minimized: true,
      mode: "integrated",
    });
  });

  it.each([
    ["auto", MAIN_TEXTS_EN.hlsNotAllowed],
    ["external", undefined],
  ] as const)(
    "an account without a built-in format opens mpv, under %s with notice %s",
    async (pref, notice) => {
      shell = installFakeShell();
      appStore.setState({ playbackPreference: pref, accountInfo: info(["rtmp"]) });
      expect(startLiveChannel(channel(12))).toBe(true);
      await vi.waitFor(() => expect(shell!.callsTo("play_with_mpv")).toHaveLength(1));
      expect(shell.callsTo("play_with_mpv")[0]).toMatchObject({
        url: "http://a.test:8080/live/user/secret/12.ts",
        resumeAt: null,
        audioLanguages: null,
        subtitleLanguages: null,
      });
      expect(appStore.getState().player.notice).toBe(notice);
      expect(appStore.getState().player.embeddedUrl).toBeUndefined();
    },
  );

  it.each([
    ["a fraction", 2.5],
    ["a negative number", -1],
    ["not a number", NaN],
    ["text", "12"],
  ])("does not start a channel whose id is %s", (_, id) => {
    const entry = { ...channel(1, "m3u:News", { direct_source: "http://list.test/1.ts" }) };
    (entry as { stream_id: unknown }).stream_id = id;
    expect(startLiveChannel(entry)).toBe(false);
    expect(appStore.getState().player.url).toBeNull();
  });
});

describe("catch-up", () => {
  const START = 1_700_000_030;
  const programme = { title: "News", start_timestamp: START, stop_timestamp: START + 3600 };
  const archived = channel(12, "1", { tv_archive: 1 });

  beforeEach(() => {
    resetPlayerWorld();
    vi.useFakeTimers({ now: 1_000_000, toFake: ["Date"] });
    useSubscription();
    appStore.getState().setLiveStreams([archived, channel(13)]);
  });
  afterEach(() => vi.useRealTimers());

  it("starts on the minute at or before the wanted position and leaves the live channels", () => {
    const list = [archived, channel(13)];
    startLiveChannel(channel(13), { list });
    vi.advanceTimersByTime(1000);
    expect(startCatchUp(programme, 12)).toBe(true);
    const p = appStore.getState().player;
    expect(p.url).toMatch(/\/timeshift\/user\/secret\/\d+\/2023-11-14:22-13\/12\.ts$/);
    expect(p.embeddedUrl).toMatch(/\/2023-11-14:22-13\/12\.m3u8$/);
    expect(p.replay).toEqual({ title: "News", start: START, stop: START + 3600, offset: -50 });
    expect(zappingChannels()).toBe(list);
    expect(currentLiveChannel()?.stream.stream_id).toBe(13);
    vi.advanceTimersByTime(1000);
    startCatchUp(programme, 12, 150, { delayed: true, continued: true });
    expect(appStore.getState().player.replay).toEqual({
      title: "News",
      start: START,
      stop: START + 3600,
      offset: 130,
      delayed: true,
      continued: true,
    });
  });

  it.each([
    ["a channel without archive", 13, () => {}],
    ["an unknown channel", 99, () => {}],
    ["no subscription", 12, () => appStore.setState({ activeProfileId: null })],
  ])("refuses %s", (_, id, setUp) => {
    setUp();
    expect(startCatchUp(programme, id)).toBe(false);
    expect(appStore.getState().player.url).toBeNull();
  });

  it("returns to the live stream of the channel", () => {
    startCatchUp(programme, 12);
    vi.advanceTimersByTime(1000);
    expect(returnToLive("back")).toBe(true);
    expect(appStore.getState().player).toMatchObject({
      url: "http://a.test:8080/live/user/secret/12.ts",
      notice: "back",
    });
    expect(appStore.getState().player.replay).toBeUndefined();
  });
});
