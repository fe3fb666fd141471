import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../app/state/store";
import { channel, resetAppStore, subscription } from "../app/state/testing/resetStore";
import type { AccountInfo } from "../catalog/types";
import {
  resetLiveStart,
  startLiveChannel,
  streamFormats,
  zappingChannels,
} from "./startLiveChannel";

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
