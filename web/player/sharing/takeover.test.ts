// Taking a playback over from another device of the household, through the loopback service,
// with the page's timers faked and the network left real.
import { setTimeout as realTimeout } from "node:timers";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { subscription } from "../../catalog/testing/records";
import { household, type Device as HouseholdDevice } from "../../household/testing/devices";
import { sharingTexts } from "./sharingTexts";

/** Each device's sharing, loaded into its own module graph. */
const loadSharing = async () => ({
  sharing: await import("./sharingGate"),
  watchHere: await import("./watchHere"),
});
type Device = HouseholdDevice<Awaited<ReturnType<typeof loadSharing>>>;

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());
beforeEach(() => {
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"],
  });
});
afterEach(() => vi.useRealTimers());

const pause = (ms: number) => new Promise((resolve) => realTimeout(resolve, ms));

/** Waits in real time for the network to bring the condition about. */
async function eventually(check: () => boolean | Promise<boolean>, what: string) {
  for (let i = 0; i < 300; i++) {
    if (await check()) return;
    await pause(20);
  }
  throw new Error(`never happened: ${what}`);
}

/** Moves the page's clock on in small steps, letting requests in flight finish. */
async function advance(ms: number) {
  for (let done = 0; done < ms; done += 250) {
    await vi.advanceTimersByTimeAsync(Math.min(250, ms - done));
    await pause(3);
  }
}

const sub = subscription("iptv");
const channel = (n: number) => ({
  url: `http://iptv.test/live/${n}.ts`,
  title: `Ch ${n}`,
  channelId: n,
});

function subscribe(device: Device, limit = 1) {
  device.app.setState({
    profiles: [{ ...sub, simultaneous: { count: limit, at: 1 } }],
    activeProfileId: sub.id,
    source: "xtream",
    locale: "en",
  });
}

/** Starts a channel through the gates, as the controller does. */
function start(device: Device, n = 1) {
  device.app.getState().setPlayer({ ...channel(n), error: null, sessionId: `s${n}` });
  return device.playback.checkPlaybackGates();
}

const playing = (device: Device) => device.app.getState().player.url !== null;
const playersOn = (device: Device, of: Device) =>
  device.presence.presenceStore.getState().playing[of.config().deviceId];

async function seesPresence(device: Device, of: Device, present = true) {
  await eventually(
    async () => {
      await device.requestSync();
      return Boolean(playersOn(device, of)) === present;
    },
    `presence ${present ? "seen" : "gone"}`,
  );
}

async function linked(count: number, limit = 1) {
  const devices = await household(service.url, Array(count).fill(0), loadSharing);
  devices.forEach((d, i) => {
    subscribe(d, limit);
    d.renameDevice(`Device ${i + 1}`);
  });
  for (let round = 0; round < 2; round++) for (const d of devices) await d.requestSync();
  return devices;
}

/** A plays; B starts and is asked about A. */
async function takeoverAsked(count = 2) {
  const devices = await linked(count);
  const [a, b] = devices;
  expect(start(a)).toBe(true);
  await seesPresence(b, a);
  const answer = start(b, 2);
  await eventually(() => b.watchHere.watchHereStore.getState().asking !== null, "question");
  return { devices, a, b, answer: answer as Promise<boolean> };
}

describe("watch here", () => {
  it("stops the other device, which says why, then starts here", async () => {
    const { devices, a, b, answer } = await takeoverAsked(3);
    expect(b.watchHere.watchHereStore.getState().asking).toMatchObject({ name: "Device 1" });
    b.watchHere.answerWatchHere(true);
    await eventually(
      () => b.watchHere.watchHereStore.getState().asking?.stopping === true,
      "stopping",
    );
    // The first device finds the request on its next pass (its shared-sync interval).
    await eventually(async () => {
      await advance(500);
      return !playing(a);
    }, "first device stopped");
    expect(a.app.getState().player).toMatchObject({
      title: "Ch 1",
      error: sharingTexts.text("en", "stopped", { device: "Device 2" }),
    });
    await eventually(async () => {
      await advance(500);
      return (
        b.app.getState().player.url === channel(2).url &&
        b.watchHere.watchHereStore.getState().asking === null
      );
    }, "second device admitted");
    expect(await answer).toBe(true);
    // The third device saw the first one's withdrawal.
    await seesPresence(devices[2], a, false);
  });

  it("withdraws the stop and drops the start when cancelled while stopping", async () => {
    const { a, b, answer } = await takeoverAsked();
    // The first device is offline for now: it will see only what stays on the service.
    const aFetch = a.transport.fetch;
    a.transport.fetch = () => Promise.reject(new Error("offline"));
    b.watchHere.answerWatchHere(true);
    await eventually(
      () => b.watchHere.watchHereStore.getState().asking?.stopping === true,
      "stopping",
    );
    await advance(2_500);
    const pushes = () =>
      service.requests.filter((r) => r.method === "POST" && r.url.endsWith("/items")).length;
    const before = pushes();
    b.watchHere.answerWatchHere(false);
    expect(await answer).toBe(false);
    // The withdrawal is on the service before the first device comes back.
    await eventually(() => pushes() > before, "withdrawal pushed");
    expect(playing(b)).toBe(false);
    expect(b.app.getState().player.error).toBeNull();
    a.transport.fetch = aFetch;
    await eventually(async () => {
      await a.requestSync();
      return a.presence.presenceStore.getState().stops[a.config().deviceId] === undefined;
    }, "stop withdrawn");
    expect(playing(a)).toBe(true);
  });

  it("starts anyway after 15 s when the other device never stops", async () => {
    const { a, b, answer } = await takeoverAsked();
    a.transport.fetch = () => Promise.reject(new Error("crashed"));
    b.watchHere.answerWatchHere(true);
    await eventually(
      () => b.watchHere.watchHereStore.getState().asking?.stopping === true,
      "stopping",
    );
    const asked = Date.now();
    let settled = false;
    void answer.then(() => (settled = true));
    await advance(13_000);
    expect(settled).toBe(false);
    await eventually(async () => {
      await advance(250);
      return settled;
    }, "start goes on");
    expect(Date.now() - asked).toBeGreaterThanOrEqual(15_000);
    expect(Date.now() - asked).toBeLessThan(18_000);
    expect(await answer).toBe(true);
    expect(playing(a)).toBe(true);
  });

  it("ignores a stop request meant for an earlier playback", async () => {
    const [a, b] = await linked(2);
    expect(start(a)).toBe(true);
    await seesPresence(b, a);
    const earlier = playersOn(b, a);
    a.app.getState().stopPlayback();
    await advance(10);
    expect(start(a, 3)).toBe(true);
    const key = `x|stop|${a.config().deviceId}`;
    await b.pushItem(
      b.config(),
      key,
      { from: "Device 2", at: Date.now(), since: earlier.since - 1 },
      Date.now(),
    );
    await a.requestSync();
    expect(a.presence.presenceStore.getState().stops[a.config().deviceId]).toBeDefined();
    expect(playing(a)).toBe(true);
    expect(a.app.getState().player.error).toBeNull();
  });
});

describe("after a takeover", () => {
  async function tookOver() {
    const { a, b, answer } = await takeoverAsked();
    b.watchHere.answerWatchHere(true);
    await eventually(async () => {
      await advance(500);
      return !playing(a);
    }, "first device stopped");
    await eventually(async () => {
      await advance(500);
      return playing(b) && b.watchHere.watchHereStore.getState().asking === null;
    }, "admitted");
    expect(await answer).toBe(true);
    return b;
  }
  const refused = (status: number) => ({ kind: "network" as const, code: "HLS_MANIFEST", status });
  const freeingText = sharingTexts.text("en", "freeing");

  it("retries a 401 or 403 three times, 3 s apart, showing the freeing text", async () => {
    const b = await tookOver();
    for (const status of [401, 403, 403]) {
      const { sessionId } = b.app.getState().player;
      expect(b.playback.offerFailureToGates(refused(status), sessionId!)).toBe(true);
      expect(b.app.getState().player).toMatchObject({ error: freeingText, isLoading: false });
      await advance(2_900);
      expect(b.app.getState().player.sessionId).toBe(sessionId);
      await advance(200);
      expect(b.app.getState().player.sessionId).not.toBe(sessionId);
      expect(b.app.getState().player.error).toBeNull();
    }
    expect(b.playback.offerFailureToGates(refused(403), b.app.getState().player.sessionId!)).toBe(
      false,
    );
  });

  it("leaves a 500 and any refusal after 20 s to the player", async () => {
    const b = await tookOver();
    const id = () => b.app.getState().player.sessionId!;
    expect(b.playback.offerFailureToGates(refused(500), id())).toBe(false);
    await advance(20_500);
    expect(b.playback.offerFailureToGates(refused(403), id())).toBe(false);
  });
});

describe("the presence", () => {
  it("is sent at start and every 30 s, withdrawn on an error and at the end", async () => {
    const [a, b] = await linked(2, 2);
    expect(start(a)).toBe(true);
    await seesPresence(b, a);
    const first = playersOn(b, a).at;
    await advance(30_000);
    await eventually(async () => {
      await b.requestSync();
      return playersOn(b, a)?.at >= first + 30_000;
    }, "heartbeat");

    a.app.getState().setPlayer({ error: "Stream lost" });
    await seesPresence(b, a, false);
    a.app.getState().setPlayer({ error: null });
    await seesPresence(b, a);
    a.app.getState().stopPlayback();
    await seesPresence(b, a, false);
  });

  it("is never sent without another device", async () => {
    const [a] = await linked(1);
    const seen = a.watchRequests();
    expect(start(a)).toBe(true);
    await advance(31_000);
    await pause(100);
    a.app.getState().stopPlayback();
    await pause(100);
    expect(seen.pushes).toEqual([]);
  });
});
