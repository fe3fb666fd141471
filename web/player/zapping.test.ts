import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { channel, subscription } from "../catalog/testing/records";
import type { LiveStream } from "../catalog/types";
import { toChannelRows } from "../catalog/channelRows";
import { categoryPrefsKey } from "../household/categoryPrefs";
import { lockParental, unlockParental } from "../household/parentalUnlockStore";
import { viewer } from "../household/testing/viewer";
import { MAIN_TEXTS_EN } from "../i18n/main";
import { startLiveChannel, zappingChannels } from "./startLiveChannel";
import { resetPlayerWorld, useSubscription } from "./testing/playerFixtures";
import {
  channelByNumber,
  noteChannelFailure,
  playLastChannel,
  switchVariant,
  zapChannel,
} from "./zapping";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const CATEGORIES = [
  { category_id: "1", category_name: "FR | Infos", parent_id: 0 },
  { category_id: "2", category_name: "FR | Adultes", parent_id: 0 },
];
const PIN = { hash: "a".repeat(64), at: 1 };

const ch = (id: number, name: string, category = "1") => channel(id, category, { name, num: id });
const TF1_FHD = ch(1, "TF1 FHD");
const TF1_HD = ch(2, "TF1 HD");
const TF1_SD = ch(3, "TF1 SD");
const M6 = ch(4, "M6 HD");
const ARTE = ch(5, "Arte");
const NIGHT = ch(6, "Nuit", "2");
const STREAMS = [TF1_FHD, TF1_HD, TF1_SD, M6, ARTE, NIGHT];

const playing = () => appStore.getState().player.channelId;

/** A second later, so the throttle lets the next start through. */
function later(ms = 1000) {
  vi.setSystemTime(Date.now() + ms);
}

function start(stream: LiveStream, options = {}) {
  later();
  return startLiveChannel(stream, options);
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  resetPlayerWorld();
  useSubscription();
  appStore.setState({ liveCategories: CATEGORIES, locale: "en" });
  a.setLiveStreams(STREAMS);
  lockParental();
});
afterEach(() => vi.useRealTimers());

describe("zapChannel", () => {
  const list = [TF1_HD, M6, ARTE];

  it.each([
    ["up from the last row wraps to the first", ARTE, 1, TF1_HD],
    ["down from the first row wraps to the last", TF1_HD, -1, ARTE],
    ["two rows on", TF1_HD, 2, ARTE],
    ["from another variant's row", TF1_FHD, 1, M6],
  ])("%s", (_, from, delta, to) => {
    start(from, { list });
    later();
    expect(zapChannel(delta)).toBe(true);
    expect(playing()).toBe(to.stream_id);
    expect(appStore.getState().player.mode).not.toBe("external");
  });

  it("needs two rows and a channel of the list playing", () => {
    start(M6, { list: [M6] });
    later();
    expect(zapChannel(1)).toBe(false);
    start(NIGHT, { list });
    later();
    expect(zapChannel(1)).toBe(false);
    a.stopPlayback();
    expect(zapChannel(1)).toBe(false);
  });

  it("plays the variant the viewer chose for a row", () => {
    const rows = toChannelRows(STREAMS, appStore.getState());
    start(M6, { list: rows });
    later();
    switchVariant(TF1_SD);
    start(M6);
    later();
    zapChannel(-1);
    expect(playing()).toBe(TF1_SD.stream_id);
  });
});

describe("quality step-down", () => {
  const fail = (at: number) => noteChannelFailure(TF1_FHD.stream_id, NOW + at);

  it("steps down once after three failures within three minutes and starts counting again", () => {
    start(TF1_FHD, { list: [TF1_FHD, M6] });
    later();
    expect([fail(0), fail(60_000), fail(179_000)]).toEqual([false, false, true]);
    expect(playing()).toBe(TF1_HD.stream_id);
    expect(appStore.getState().player.notice).toBe(MAIN_TEXTS_EN.qualityDown.replace("{q}", "HD"));
    later();
    expect(fail(180_000)).toBe(false);
  });

  it("never steps down for failures 181 s apart", () => {
    start(TF1_FHD);
    expect([0, 181_000, 362_000, 543_000].map(fail)).toEqual([false, false, false, false]);
    expect(playing()).toBe(TF1_FHD.stream_id);
  });

  it.each([
    ["quality grouping is off", () => a.setGroupQualities(false), TF1_FHD],
    ["there is no lower variant", () => {}, TF1_SD],
  ])("does nothing when %s", (_, setUp, from) => {
    setUp();
    start(from);
    later();
    for (const t of [0, 1, 2]) expect(noteChannelFailure(from.stream_id, NOW + t)).toBe(false);
    expect(playing()).toBe(from.stream_id);
  });
});

describe("playLastChannel", () => {
  it("returns to the channel before, not to another variant", () => {
    start(M6, { list: [M6, TF1_HD] });
    start(TF1_HD);
    later();
    switchVariant(TF1_SD);
    later();
    expect(playLastChannel()).toBe(true);
    expect(playing()).toBe(M6.stream_id);
    later();
    expect(playLastChannel({ preview: true })).toBe(true);
    expect(playing()).toBe(TF1_SD.stream_id);
    expect(appStore.getState().player.minimized).toBe(true);
  });

  it("only within the subscription it was watched on", () => {
    start(M6);
    start(ARTE);
    appStore.setState({
      profiles: [subscription("a"), subscription("b")],
      activeProfileId: "b",
    });
    later();
    expect(playLastChannel()).toBe(false);
    expect(playing()).toBe(ARTE.stream_id);
  });
});

describe("channelByNumber", () => {
  it.each([
    ["in the list", 4, [M6], M6],
    ["among the visible channels", 5, [M6], ARTE],
    ["from a number given as text", 2, [ch(2, "TF1 HD")].map((c) => ({ ...c, num: "2" })), null],
    ["nowhere", 99, [M6], undefined],
  ])("%s", (_, num, list, expected) => {
    const found = channelByNumber(num, list);
    if (expected === null) expect(found).toBe(list[0]);
    else expect(found).toBe(expected);
  });
});

describe("what a viewer may not watch", () => {
  const list = [TF1_HD, NIGHT, M6];

  function lockAdults() {
    a.setParentalPin(PIN);
    a.setCategoryPrefs(categoryPrefsKey("live"), { states: { "2": "locked" }, order: [], at: 1 });
  }

  function asKids() {
    appStore.setState({ viewers: [...appStore.getState().viewers, viewer("k", { kids: true })] });
    a.switchViewer("k");
  }

  it("a kids viewer zaps past, cannot type or go back to a locked channel", () => {
    unlockParental();
    start(NIGHT, { list });
    start(TF1_HD, { list });
    asKids();
    expect(zappingChannels()).toEqual([]);
    expect(playLastChannel()).toBe(false);
    start(TF1_HD, { list });
    later();
    expect(zapChannel(1)).toBe(true);
    expect(playing()).toBe(M6.stream_id);
    later();
    expect(zapChannel(-1)).toBe(true);
    expect(playing()).toBe(TF1_HD.stream_id);
    expect(channelByNumber(6)).toBeUndefined();
    expect(channelByNumber(6, STREAMS)).toBeUndefined();
  });

  it("the lock closing again keeps zapping, the last channel and numbers out", () => {
    lockAdults();
    unlockParental();
    start(NIGHT, { list });
    start(M6, { list });
    expect(channelByNumber(6)).toBe(NIGHT);
    lockParental();
    later();
    expect(playLastChannel()).toBe(false);
    expect(zapChannel(-1)).toBe(true);
    expect(playing()).toBe(TF1_HD.stream_id);
    expect(channelByNumber(6)).toBeUndefined();
    unlockParental();
    later();
    expect(playLastChannel()).toBe(true);
    expect(playing()).toBe(M6.stream_id);
  });

  it("a list with nothing else the viewer may start does not zap", () => {
    lockAdults();
    start(M6, { list: [M6, NIGHT] });
    later();
    expect(zapChannel(1)).toBe(false);
    expect(playing()).toBe(M6.stream_id);
  });
});
