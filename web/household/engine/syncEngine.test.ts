// Devices of one household converging through the loopback household service.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { household, newDevice, syncAll, type Device } from "../testing/devices";
import { subscription } from "../../catalog/testing/records";
import { accountKey } from "../../catalog/accountKey";
import { valueDigest } from "../sync/recordKeys";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());
afterEach(() => service.setFaults(null));

const favourites = (device: Device) => device.app.getState().favorites;
const MINUTE = 60_000;

describe("converging", () => {
  it("merges a never-synced list, then a local change wins and a later list replaces", async () => {
    const [a] = await household(service.url, [0]);
    a.app.setState({ favorites: [1, 2] });
    await a.requestSync();
    const b = await newDevice({ base: service.url });
    b.app.setState({ favorites: [3] });
    await b.joinHousehold(a.config().secret);
    expect(favourites(b)).toEqual([1, 2, 3]);
    await a.requestSync();
    expect(favourites(a)).toEqual([1, 2, 3]);

    // b changes its list while a's older list is still on the service: b's wins.
    b.app.setState({ favorites: [3] });
    await b.requestSync();
    await a.requestSync();
    expect(favourites(a)).toEqual([3]);
    // a's later list replaces b's unchanged one.
    a.app.setState({ favorites: [3, 4] });
    await syncAll([a, b], 1);
    expect(favourites(b)).toEqual([3, 4]);
  });

  it("keeps concurrent edits of different records", async () => {
    const [a, b] = await household(service.url);
    a.app.setState({ favorites: [7] });
    b.app.setState({ movieFavorites: [8] });
    await syncAll([a, b]);
    for (const device of [a, b]) {
      expect(device.app.getState()).toMatchObject({ favorites: [7], movieFavorites: [8] });
    }
  });

  it.each([
    ["at equal stamps", 0],
    ["with a device ten minutes behind", -10 * MINUTE],
  ])("ends on one value of one record %s", async (_name, offset) => {
    const [a, b] = await household(service.url, [0, offset]);
    a.app.setState({ favorites: [1] });
    await syncAll([a, b]);
    // Both change the list before either pulls the other's change.
    a.app.setState({ favorites: [2] });
    b.app.setState({ favorites: [3] });
    await a.requestSync();
    await syncAll([b, a, b]);
    const items = (device: Device) => device.records().get("l|fav|live")?.value;
    expect(items(a)).toEqual(items(b));
    // What the service holds opens to the same list on a third device.
    const c = await newDevice({ base: service.url });
    await c.joinHousehold(a.config().secret);
    expect(favourites(c)).toEqual(favourites(a));

    // A stamped record, both at one stamp.
    const pin = (hash: string) => ({ hash, at: 5_000 });
    a.app.setState({ parentalPin: pin("a".repeat(64)) });
    b.app.setState({ parentalPin: pin("b".repeat(64)) });
    await a.requestSync();
    await syncAll([b, a, c]);
    const pins = [a, b, c].map((device) => device.app.getState().parentalPin?.hash);
    expect(new Set(pins).size).toBe(1);
  });

  it("brings a subscription that becomes active where none is, and removes a removed account", async () => {
    const [a, b] = await household(service.url);
    a.app.getState().addProfile(subscription("s1", { createdAt: Date.now() }));
    await syncAll([a, b], 1);
    const [arrived] = b.app.getState().profiles;
    expect(arrived).toMatchObject({ name: "Sub s1", username: "user", password: "secret" });
    expect(arrived.id).not.toBe("s1");
    expect(b.app.getState().activeProfileId).toBe(arrived.id);

    a.app.getState().removeProfile("s1");
    await syncAll([a, b], 1);
    expect(b.app.getState().profiles).toEqual([]);
    expect(Object.keys(b.app.getState().removedAccounts)).toEqual([accountKey(subscription("s1"))]);
  });

  it("leaves main active with its own data when the active viewer is deleted elsewhere", async () => {
    const [a, b] = await household(service.url);
    const at = Date.now();
    a.app.getState().saveViewer({ id: "kid", name: "Kid", color: 1, kids: true, at });
    await syncAll([a, b], 1);
    b.app.getState().switchViewer("kid");
    b.app.setState({ favorites: [5] });
    await b.requestSync();
    a.app.getState().removeViewer("kid");
    await a.requestSync();
    await b.requestSync();
    const state = b.app.getState();
    expect(state.activeViewerId).toBe("main");
    expect(state.viewers.find((v) => v.id === "kid")?.deleted).toBe(true);
    expect(state.favorites).toEqual([]);
  });
});

/** Watched marks of one subscription, enough to fill push batches. */
function watchedMarks(count: number, at = Date.now()): Record<string, number> {
  const marks: Record<string, number> = {};
  for (let i = 0; i < count; i++) marks[`s1:movie:${i}`] = at;
  return marks;
}

describe("failing mid-sync", () => {
  it("stops at a failed page and resumes after the last page applied", async () => {
    const [a] = await household(service.url, [0]);
    a.app.setState({ favorites: [1], movieFavorites: [2], seriesFavorites: [3] });
    await a.requestSync();
    service.setPageSize(2);
    const b = await newDevice({ base: service.url });
    const seen = b.watchRequests();
    service.setFaults("status=500,action=pull,nth=3");
    await b.joinHousehold(a.config().secret).catch(() => {});
    expect(b.sync.getState().error).toBe(true);
    expect(seen.pulls).toHaveLength(3);
    const reached = b.config().rev;
    expect(reached).toBeGreaterThan(0);
    service.setFaults(null);
    await b.requestSync();
    expect(seen.pulls[3]).toBe(reached);
    expect(b.sync.getState().error).toBe(false);
    expect(b.app.getState()).toMatchObject({ favorites: [1], movieFavorites: [2] });
    service.setPageSize(500);
  });

  it("keeps earlier batches known after a reset one, and sends only the rest again", async () => {
    const [a] = await household(service.url, [0]);
    a.app.getState().addProfile(subscription("s1"));
    a.app.setState({ watched: watchedMarks(500) });
    const seen = a.watchRequests();
    service.setFaults("reset,action=push,nth=2");
    await a.requestSync();
    expect(a.sync.getState().error).toBe(true);
    const known = Object.keys(a.config().known);
    expect(known).toContain("w|" + accountKey(subscription("s1")) + "|movie|0");
    expect(known).not.toContain("w|" + accountKey(subscription("s1")) + "|movie|499");
    service.setFaults(null);
    await a.requestSync();
    const [first, second, ...again] = seen.pushes;
    expect([first, second]).toEqual([400, again[0]]);
    expect(again.reduce((x, y) => x + y, 0)).toBe(second);
  });

  it("converges on a push stored whose answer was lost", async () => {
    const [a, b] = await household(service.url);
    a.app.setState({ favorites: [4], parentalPin: { hash: "", at: Date.now() } });
    service.setFaults("drop,action=push");
    await a.requestSync();
    expect(a.sync.getState().error).toBe(true);
    service.setFaults(null);
    const seen = a.watchRequests();
    await a.requestSync();
    await a.requestSync();
    expect(seen.pushes).toEqual([]);
    await b.requestSync();
    expect(b.app.getState()).toMatchObject({ favorites: [4], parentalPin: { hash: "" } });
  });

  it.each([
    ["a reply that is not JSON", "invalid-json,action=pull", { error: true, erased: false }],
    ["401", "status=401,action=pull", { error: true, erased: false }],
    ["403", "status=403,action=pull", { erased: true, config: null }],
    ["404", "status=404,action=push", { erased: true, config: null }],
  ])("%s", async (_name, fault, outcome) => {
    const [a] = await household(service.url, [0]);
    a.app.setState({ favorites: [Date.now()] });
    service.setFaults(fault);
    await a.requestSync();
    expect(a.sync.getState()).toMatchObject({ busy: false, ...outcome });
  });
});

describe("pass rules", () => {
  it("ends with removed, pushing nothing, once another device removed this one", async () => {
    const [a, b] = await household(service.url);
    expect(await a.removeDevice(b.config().deviceId)).toBe(true);
    expect(a.config().devices[b.config().deviceId]).toBeUndefined();
    b.app.setState({ favorites: [9] });
    const seen = b.watchRequests();
    await b.requestSync();
    expect(b.sync.getState()).toMatchObject({ config: null, removed: true });
    expect(seen.pushes).toEqual([]);
    expect(await a.removeDevice(a.config().deviceId)).toBe(false);
  });

  it("sends 401 changes as 400 and 1", async () => {
    const [a] = await household(service.url, [0]);
    a.app.getState().addProfile(subscription("s1"));
    // With the subscription, two changed lists, the code and the sort: 401.
    a.app.setState({ watched: watchedMarks(396), movieFavorites: [1], seriesFavorites: [2] });
    a.app.setState({ parentalPin: { hash: "", at: 1 }, settingsAt: { languages: 0, sort: 2 } });
    const seen = a.watchRequests();
    await a.requestSync();
    expect(seen.pushes).toEqual([400, 1]);
  });

  it("keeps a record too large to seal here, never known, while the rest syncs", async () => {
    const [a, b] = await household(service.url);
    const huge = Array.from({ length: 3000 }, (_, i) => 100_000 + i);
    a.app.setState({ favorites: huge, movieFavorites: [1] });
    const seen = a.watchRequests();
    await a.requestSync();
    await a.requestSync();
    expect(seen.pushes).toEqual([1]);
    // Known still as the empty list it was when the household began.
    expect(a.config().known["l|fav|live"].h).toBe(valueDigest({ ids: [] }));
    expect(a.records().get("l|fav|live")?.value).toEqual({ ids: huge });
    await b.requestSync();
    expect(b.app.getState()).toMatchObject({ favorites: [], movieFavorites: [1] });
  });

  it.each([
    ["held here and changed", true],
    ["unchanged here", false],
  ])("keeps a list %s when an unreadable one arrives", async (_name, changed) => {
    const [a, b] = await household(service.url);
    b.app.setState({ favorites: [3] });
    await syncAll([b, a]);
    if (changed) b.app.setState({ favorites: [3, 4] });
    await a.pushItem(a.config(), "l|fav|live", { ids: "1,2" }, Date.now() + MINUTE);
    await b.requestSync();
    expect(favourites(b)).toEqual(changed ? [3, 4] : [3]);
  });

  it("keeps no record it cannot read past the next pass, and never sends one as its own", async () => {
    const [a, b] = await household(service.url);
    const unreadable = ["zz|future", "u|n-9|zz|future", "u|n-9|e|x~y|12x"];
    const waiting = "u|n-9|l|fav|live";
    for (const key of [...unreadable, waiting]) {
      await a.pushItem(a.config(), key, { ids: [1], at: 5 }, Date.now());
    }
    // One that an older build stashed for a viewer that may never come.
    b.sync.setState({
      config: { ...b.config(), stash: { "u|n-8|zz|old": { t: 1, v: { at: 1 } } } },
    });
    await b.requestSync();
    expect(Object.keys(b.config().stash)).toEqual([waiting]);
    // A full pull and push later, none of them is held, known or sent from here.
    b.sync.setState({ config: { ...b.config(), level: undefined } });
    await b.requestSync();
    for (const key of [...unreadable, "u|n-8|zz|old"]) {
      expect(b.config().known[key]).toBeUndefined();
      expect(b.records().has(key)).toBe(false);
    }
    expect(Object.keys(b.config().stash)).toEqual([waiting]);
  });

  it("runs one more pass for any number of requests during one", async () => {
    const [a] = await household(service.url, [0]);
    const seen = a.watchRequests();
    const first = a.requestSync();
    void a.requestSync();
    void a.requestSync();
    await first;
    expect(seen.pulls).toHaveLength(2);
  });

  it("pulls from the start a configuration saved without its level", async () => {
    const [a] = await household(service.url, [0]);
    await a.requestSync();
    a.sync.setState({ config: { ...a.config(), level: undefined } });
    const seen = a.watchRequests();
    await a.requestSync();
    expect(seen.pulls).toEqual([0]);
    expect(a.config().level).toBe(1);
  });

  it("sends the device record again after a rename or twelve hours", async () => {
    const [a, b] = await household(service.url);
    await syncAll([a, b]);
    const seen = a.watchRequests();
    await a.requestSync();
    a.renameDevice("  Salon  ");
    await a.requestSync();
    await b.requestSync();
    expect(b.config().devices[a.config().deviceId].name).toBe("Salon");
    a.clock.now = () => Date.now() + 13 * 60 * MINUTE;
    await a.requestSync();
    expect(seen.pushes).toEqual([1, 1]);
  });

  it("follows the household's subscription once nothing plays, telling so only after another", async () => {
    const [a, b] = await household(service.url);
    const at = Date.now();
    for (const device of [a, b]) {
      device.app.getState().addProfile(subscription("one", { createdAt: at }));
      device.app.getState().addProfile(subscription("two", { createdAt: at }));
    }
    await syncAll([a, b]);
    b.app.getState().setActiveProfile("one");
    a.app.getState().activateProfile("two");
    b.gate.started?.();
    await syncAll([a, b], 1);
    expect(b.app.getState().activeProfileId).toBe("one");
    b.gate.stopped?.();
    await new Promise((resolve) => setTimeout(resolve, 1));
    expect(b.app.getState().activeProfileId).toBe("two");
    expect(b.sync.getState().switched).toEqual({ device: a.config().deviceName, name: "Sub two" });

    b.sync.setState({ switched: null });
    b.app.getState().setActiveProfile(null);
    b.followHouseholdSubscription();
    expect(b.app.getState().activeProfileId).toBe("two");
    expect(b.sync.getState().switched).toBeNull();
  });
});

describe("household operations", () => {
  it("leaves the household for the others even after this clock went back", async () => {
    const [a, b] = await household(service.url);
    await syncAll([a, b]);
    const id = b.config().deviceId;
    expect(Object.keys(a.config().devices)).toContain(id);
    b.clock.now = () => Date.now() - 60 * MINUTE;
    await b.unlinkThisDevice();
    expect(b.sync.getState()).toMatchObject({ config: null, lastSync: null });
    await a.requestSync();
    expect(Object.keys(a.config().devices)).not.toContain(id);
  });

  it("erases the household for every device", async () => {
    const [a, b] = await household(service.url);
    await a.eraseHousehold();
    expect(a.sync.getState().config).toBeNull();
    await b.requestSync();
    expect(b.sync.getState()).toMatchObject({ config: null, erased: true });
    await expect(b.eraseHousehold()).resolves.toBeUndefined();
  });

  it("joins a household once, and another one in place of the first", async () => {
    const [a, b] = await household(service.url);
    const before = b.config();
    await b.joinHousehold(a.config().secret);
    expect(b.config()).toBe(before);
    const [other] = await household(service.url, [0]);
    await b.joinHousehold(other.config().secret);
    expect(b.config().deviceId).not.toBe(before.deviceId);
    await other.requestSync();
    expect(Object.keys(other.config().devices)).toContain(b.config().deviceId);
  });
});
