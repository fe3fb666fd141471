// The sharing gate's decision before a start, on one device with presences fed in by hand.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { base64UrlEncode } from "../../household/sync/base64url";
import { syncTransport } from "../../household/sync/syncApi";
import { initialSyncState, syncStore } from "../../household/syncStore";
import { memberConfig } from "../../household/testing/syncConfig";
import {
  applyPresenceItem,
  clearPresences,
  presenceAccountId,
  presencePayload,
} from "../../household/engine/presence";
import { householdSharingGate } from "./sharingGate";
import { answerWatchHere, watchHereStore } from "./watchHere";

const T = 1_700_000_000_000;
const sub = subscription("s");
const account = presenceAccountId(sub);
const realFetch = syncTransport.fetch;
let requests = 0;

function setUp({ devices = ["me", "b"], limit = 1, source = "xtream", lastSync = T - 5_000 } = {}) {
  appStore.setState({
    profiles: [{ ...sub, simultaneous: { count: limit, at: 1 } }],
    activeProfileId: sub.id,
    source: source as "xtream",
    player: { ...appStore.getState().player, url: "http://s.test/movie/1.mp4", title: "Heat" },
  });
  syncStore.setState({
    config: memberConfig({
      secret: base64UrlEncode(new Uint8Array(32)),
      rev: 3,
      devices: Object.fromEntries(devices.map((id) => [id, { name: id, seen: T }])),
    }),
    lastSync,
  });
}

/** A presence of device b as a pass would bring it, `age` ms after it was sent. */
function presence({ age = 0, previousSync = T - 5_000, other = account } = {}) {
  const at = T - age;
  const value = JSON.parse(
    presencePayload({
      name: "Kitchen",
      what: "Heat",
      kind: "film",
      account: other,
      since: at - 1_000,
      until: at + 75_000,
      at,
    }),
  );
  applyPresenceItem("x|play|b", value, at, T, previousSync);
}

async function decision(): Promise<string> {
  const answer = householdSharingGate.ask();
  if (typeof answer === "string") return answer;
  await vi.advanceTimersByTimeAsync(1_100);
  if (watchHereStore.getState().asking) return "asks";
  return answer;
}

beforeEach(() => {
  vi.useFakeTimers({ now: T, toFake: ["setTimeout", "clearTimeout", "setInterval", "Date"] });
  resetAppStore();
  syncStore.setState(initialSyncState(), true);
  clearPresences();
  requests = 0;
  // The service never answers: a sync the gate waits for cannot end its wait.
  syncTransport.fetch = () => {
    requests++;
    return new Promise(() => {});
  };
});
afterEach(() => {
  answerWatchHere(false);
  syncTransport.fetch = realFetch;
  vi.useRealTimers();
});

describe("the sharing gate", () => {
  it.each([
    ["without a household", () => (setUp(), syncStore.setState({ config: null })), ""],
    ["with an M3U source", () => (setUp({ source: "m3u" }), presence()), ""],
    ["without another device", () => (setUp({ devices: ["me"] }), presence()), ""],
    ["with limit 1 and one fresh presence", () => (setUp(), presence()), "asks"],
    ["with limit 2 and one fresh presence", () => (setUp({ limit: 2 }), presence()), ""],
    ["with the presence on another account", () => (setUp(), presence({ other: "x" })), ""],
    [
      "with a presence pulled after a long offline period",
      () => (setUp(), presence({ age: 120_000, previousSync: T - 3_600_000 })),
      "",
    ],
  ])("decides %s", async (_case, arrange, expected) => {
    arrange();
    expect(await decision()).toBe(expected);
  });

  it("asks at once after a fresh sync, without syncing", async () => {
    setUp();
    presence();
    void householdSharingGate.ask();
    await vi.advanceTimersByTimeAsync(0);
    expect(watchHereStore.getState().asking).toMatchObject({ name: "Kitchen", what: "Heat" });
    expect(requests).toBe(0);
  });

  it("waits at most one second for a sync when the last one is stale", async () => {
    setUp({ lastSync: T - 16_000 });
    presence();
    void householdSharingGate.ask();
    await vi.advanceTimersByTimeAsync(990);
    expect(watchHereStore.getState().asking).toBeNull();
    await vi.advanceTimersByTimeAsync(20);
    expect(watchHereStore.getState().asking).not.toBeNull();
    // The sync was asked for (its keys are derived for real, so it may reach the service later).
    await vi.waitFor(() => expect(requests).toBeGreaterThan(0));
  });

  it("refuses and stops the start when the question is cancelled", async () => {
    setUp();
    presence();
    const answer = householdSharingGate.ask();
    await vi.advanceTimersByTimeAsync(0);
    answerWatchHere(false);
    expect(await answer).toBe("watch-here: cancelled");
    expect(appStore.getState().player.url).toBeNull();
    expect(watchHereStore.getState().asking).toBeNull();
  });

  it("lets a start go when its address changed during the wait", async () => {
    setUp({ lastSync: null as unknown as number });
    presence();
    const answer = householdSharingGate.ask();
    appStore.getState().setPlayer({ url: "http://s.test/movie/2.mp4" });
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await answer).toBe("");
  });
});
