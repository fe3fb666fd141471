// Linking devices through the loopback household service, polling on fake timers.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { subscription } from "../../app/state/testing/resetStore";
import { accountKey } from "../accountKey";
import { base64UrlEncode } from "../sync/base64url";
import { sealValue } from "../sync/crypto";
import { syncApi, syncTransport } from "../sync/syncApi";
import { newDevice, type Device } from "../testing/devices";
import { deriveLinkKey, linkSlot, newLinkKeyPair } from "./linkCode";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());
afterEach(() => {
  service.setFaults(null);
  vi.useRealTimers();
});

const PERIOD = 2_500;
const device = () => newDevice({ base: service.url });
const ops = (name: string) => service.requests.filter((r) => r.op === name).length;

/** Lets real network work finish while the timers stay fake. */
async function until(done: () => boolean, what: string): Promise<void> {
  // The clock stays real: only the timers are fake.
  const deadline = Date.now() + 20_000;
  while (!done()) {
    if (Date.now() > deadline) throw new Error(`never ${what}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

/** The receiving device, showing its code on fake timers. */
async function showing(receiver: Device): Promise<string> {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  receiver.cancelLink();
  void receiver.showLinkCode();
  await until(() => receiver.sync.getState().link.step !== "idle", "shown");
  const link = receiver.sync.getState().link;
  if (link.step !== "showing") throw new Error(`not showing: ${JSON.stringify(link)}`);
  return link.code;
}

async function nextPoll(receiver: Device, step = "joined"): Promise<void> {
  await vi.advanceTimersByTimeAsync(PERIOD);
  await until(() => receiver.sync.getState().link.step === step, step);
}

describe("linking two devices", () => {
  it("joins with the sender's household and subscription; a sender without one makes one", async () => {
    const receiver = await device();
    const sender = await device();
    sender.app.getState().addProfile(subscription("tv"));
    sender.app.getState().setActiveProfile("tv");
    const code = await showing(receiver);
    await sender.answerLinkCode(`${code.slice(0, 3)} ${code.slice(3)}`, true);
    expect(sender.sync.getState().link).toEqual({ step: "sent" });
    expect(sender.app.getState().householdAccount?.account).toBe(accountKey(subscription("tv")));
    await nextPoll(receiver);
    expect(receiver.sync.getState().link).toEqual({
      step: "joined",
      from: sender.config().deviceName,
      profiles: 1,
    });
    expect(receiver.config().secret).toBe(sender.config().secret);
    const [added] = receiver.app.getState().profiles;
    expect(added).toMatchObject({ name: "Sub tv", password: "secret" });
    expect(receiver.app.getState().activeProfileId).toBe(added.id);
  });

  it("does not add an account it already has, even under another name", async () => {
    const receiver = await device();
    receiver.app.getState().addProfile(subscription("tv", { name: "Mine" }));
    const sender = await device();
    sender.app.getState().addProfile(subscription("tv"));
    sender.app.getState().setActiveProfile("tv");
    const code = await showing(receiver);
    await sender.answerLinkCode(code, true);
    await nextPoll(receiver);
    expect(receiver.sync.getState().link).toMatchObject({ step: "joined", profiles: 0 });
    expect(receiver.app.getState().profiles.map((p) => p.name)).toEqual(["Mine"]);
  });

  it("draws a new code for a taken slot, five times at most", async () => {
    const receiver = await device();
    const before = ops("openLink");
    service.setFaults("status=409,action=openLink");
    await receiver.showLinkCode();
    expect(receiver.sync.getState().link).toEqual({ step: "error", reason: "network" });
    expect(ops("openLink") - before).toBe(5);
    service.setFaults("status=409,action=openLink,nth=1");
    await showing(receiver);
    receiver.cancelLink();
  });

  it.each([
    ["ten minutes pass", null],
    ["the slot is gone", "status=404,action=collectLink"],
  ])("gives up with expired when %s", async (_name, fault) => {
    const receiver = await device();
    await showing(receiver);
    if (fault) service.setFaults(fault);
    else receiver.clock.now = () => Date.now() + 10 * 60_000;
    await nextPoll(receiver, "error");
    expect(receiver.sync.getState().link).toEqual({ step: "error", reason: "expired" });
  });

  it("polls again after any other failure", async () => {
    const receiver = await device();
    const sender = await device();
    const code = await showing(receiver);
    service.setFaults("status=500,action=collectLink,nth=1");
    await vi.advanceTimersByTimeAsync(PERIOD);
    await sender.answerLinkCode(code, false);
    await nextPoll(receiver);
    expect(receiver.sync.getState().link).toMatchObject({ step: "joined", profiles: 0 });
  });

  it("stops polling within one period of a cancel, joining nothing", async () => {
    const receiver = await device();
    const sender = await device();
    const code = await showing(receiver);
    receiver.cancelLink();
    await vi.advanceTimersByTimeAsync(PERIOD);
    const polls = ops("collectLink");
    await sender.answerLinkCode(code, false);
    await vi.advanceTimersByTimeAsync(PERIOD * 3);
    expect(ops("collectLink")).toBe(polls);
    expect(receiver.sync.getState()).toMatchObject({ link: { step: "idle" }, config: null });
  });

  it.each(["12345", "12 34 5", ""])("refuses %j before any request", async (typed) => {
    const sender = await device();
    const before = service.requests.length;
    await sender.answerLinkCode(typed, true);
    expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
    expect(service.requests.length).toBe(before);
  });

  it("says code for a code no device shows", async () => {
    const sender = await device();
    await sender.answerLinkCode("000-001", true);
    expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
    expect(sender.sync.getState().config).toBeNull();
  });
});

describe("a reply that does not hold", () => {
  const secret = (bytes: number) => base64UrlEncode(new Uint8Array(bytes).fill(7));
  it.each([
    ["a 31-byte secret", { v: 1, secret: secret(31), from: "X", profiles: [] }],
    ["a from that is not text", { v: 1, secret: secret(32), from: 5, profiles: [] }],
    ["profiles that are not a list", { v: 1, secret: secret(32), from: "X", profiles: {} }],
  ])("ends in network with %s, joining nothing", async (_name, box) => {
    const receiver = await device();
    const code = await showing(receiver);
    // A sender of its own making answers the slot.
    syncTransport.base = () => service.url;
    const slot = await linkSlot(code);
    const found = await syncApi.lookupLink(slot);
    const pair = await newLinkKeyPair();
    const key = await deriveLinkKey(pair.privateKey, found!.pub, code);
    await syncApi.answerLink(slot, pair.pub, await sealValue(key, box));
    await nextPoll(receiver, "error");
    expect(receiver.sync.getState()).toMatchObject({
      link: { step: "error", reason: "network" },
      config: null,
    });
  });
});
