// Linking devices through the loopback household service, polling on fake timers.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { subscription } from "../../catalog/testing/records";
import { accountKey } from "../../catalog/accountKey";
import { base64UrlDecode, base64UrlEncode } from "../sync/base64url";
import { deriveHouseholdKeys, openValue, sealValue } from "../sync/crypto";
import { syncApi, syncTransport } from "../sync/syncApi";
import { newDevice, type Device } from "../testing/devices";
import { MAIN_TEXTS_EN } from "../../i18n/main";
import { codePassword, codeSlot, deriveLinkKey, linkSlot, newLinkKeyPair } from "./linkCode";
import { linkErrorText } from "./deviceLink";
import { pakeFinish, pakeStart } from "./pake";

let service: SyncService;
// The service's own clock moves on after each test, so its per-client refusals never carry over.
let serviceNow = Date.now();
beforeAll(async () => {
  service = await startSyncService({ now: () => serviceNow });
  syncTransport.base = () => service.url;
});
afterAll(() => service.close());
afterEach(() => {
  service.setFaults(null);
  serviceNow += 2 * 60 * 60_000;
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

/** The sender answers; the receiver collects, is asked, and says yes (or no). */
async function link(
  receiver: Device,
  sender: Device,
  typed: string,
  withProfile: boolean,
  yes = true,
) {
  const answers = ops("answerLink");
  const sending = sender.answerLinkCode(typed, withProfile);
  await until(
    () => ops("answerLink") > answers || sender.sync.getState().link.step === "error",
    "answered",
  );
  await vi.advanceTimersByTimeAsync(PERIOD);
  await until(() => ["confirm", "error"].includes(receiver.sync.getState().link.step), "asked");
  receiver.answerLinkQuestion(yes);
  // The sender hears the answer, whichever it is, as soon as the receiver gives it.
  await sending;
  await until(
    () => ["joined", "idle", "error"].includes(receiver.sync.getState().link.step),
    "answered",
  );
}

describe("linking two devices", () => {
  it("joins with the sender's household and subscription; a sender without one makes one", async () => {
    const receiver = await device();
    const sender = await device();
    sender.app.getState().addProfile(subscription("tv"));
    sender.app.getState().setActiveProfile("tv");
    const code = await showing(receiver);
    expect(code).toMatch(/^\d{9}$/);
    const answers = ops("answerLink");
    const sending = sender.answerLinkCode(
      `${code.slice(0, 3)} ${code.slice(3, 6)} ${code.slice(6)}`,
      true,
    );
    await until(() => ops("answerLink") > answers, "answered");
    await nextPoll(receiver, "confirm");
    // Asked first: nothing joined, nothing imported yet.
    expect(receiver.sync.getState().link).toEqual({
      step: "confirm",
      from: sender.config().deviceName,
    });
    expect(receiver.sync.getState().config).toBeNull();
    expect(receiver.app.getState().profiles).toEqual([]);
    // The sender says nothing is done while the other device asks.
    await vi.advanceTimersByTimeAsync(5_000);
    expect(sender.sync.getState().link).toEqual({ step: "awaiting" });
    receiver.answerLinkQuestion(true);
    await sending;
    expect(sender.sync.getState().link).toEqual({ step: "sent" });
    expect(sender.app.getState().householdAccount?.account).toBe(accountKey(subscription("tv")));
    // Done on the sender means joined here.
    expect(receiver.config().secret).toBe(sender.config().secret);
    await until(() => receiver.sync.getState().link.step === "joined", "joined");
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

  it("merges the sender's lists on the receiver's first pass, whatever the sender does after", async () => {
    const receiver = await device();
    receiver.app.setState({ favorites: [5] });
    const sender = await device();
    sender.app.setState({ favorites: [2] });
    // From the answer on, the sender's pushes wait: a pass of its own after the link would
    // otherwise race the receiver's first one.
    let release = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    const fetch = sender.transport.fetch;
    sender.transport.fetch = async (url, init) => {
      const step = sender.sync.getState().link.step;
      if (init.method === "POST" && url.endsWith("/items") && step !== "sending") await released;
      return fetch(url, init);
    };
    const code = await showing(receiver);
    await link(receiver, sender, code, false);
    await receiver.requestSync();
    expect(receiver.app.getState().favorites).toEqual([2, 5]);
    release();
    vi.useRealTimers();
    for (let i = 0; i < 2; i++) for (const d of [sender, receiver]) await d.requestSync();
    expect(sender.app.getState().favorites).toEqual([2, 5]);
  });

  it("does not add an account it already has, even under another name", async () => {
    const receiver = await device();
    receiver.app.getState().addProfile(subscription("tv", { name: "Mine" }));
    const sender = await device();
    sender.app.getState().addProfile(subscription("tv"));
    sender.app.getState().setActiveProfile("tv");
    const code = await showing(receiver);
    await link(receiver, sender, code, true);
    expect(receiver.sync.getState().link).toMatchObject({ step: "joined", profiles: 0 });
    expect(receiver.app.getState().profiles.map((p) => p.name)).toEqual(["Mine"]);
  });

  it.each([
    ["says no", (receiver: Device) => receiver.answerLinkQuestion(false)],
    ["leaves the question", (receiver: Device) => receiver.cancelLink()],
  ])("leaves everything as it was when the user %s, and the sender says so", async (_n, no) => {
    const receiver = await device();
    const sender = await device();
    sender.app.getState().addProfile(subscription("tv"));
    sender.app.getState().setActiveProfile("tv");
    const code = await showing(receiver);
    const answers = ops("answerLink");
    const sending = sender.answerLinkCode(code, true);
    await until(() => ops("answerLink") > answers, "answered");
    await nextPoll(receiver, "confirm");
    no(receiver);
    await sending;
    expect(receiver.sync.getState()).toMatchObject({ link: { step: "idle" }, config: null });
    expect(receiver.app.getState().profiles).toEqual([]);
    const link = sender.sync.getState().link;
    expect(link).toEqual({ step: "error", reason: "declined" });
    expect(linkErrorText(MAIN_TEXTS_EN, link)).toBe(MAIN_TEXTS_EN.syncErrorDeclined);
    // A right code that was turned down is no wrong guess.
    for (let i = 0; i < 4; i++) await sender.answerLinkCode("000 000 001", false);
    expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
  });

  it("fails on both sides for a wrong password part, and the slot is closed", async () => {
    const receiver = await device();
    const sender = await device();
    const code = await showing(receiver);
    const wrong =
      code.slice(0, 3) + String((Number(code.slice(3)) + 1) % 1_000_000).padStart(6, "0");
    await link(receiver, sender, wrong, false);
    expect(receiver.sync.getState()).toMatchObject({
      link: { step: "error", reason: "failed" },
      config: null,
    });
    expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
    expect(await syncApi.lookupLink(codeSlot(code))).toBeNull();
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
    await link(receiver, sender, code, false);
    expect(receiver.sync.getState().link).toMatchObject({ step: "joined", profiles: 0 });
  });

  it("stops polling within one period of a cancel, joining nothing", async () => {
    const receiver = await device();
    const sender = await device();
    const code = await showing(receiver);
    receiver.cancelLink();
    await vi.advanceTimersByTimeAsync(PERIOD);
    const polls = ops("collectLink");
    void sender.answerLinkCode(code, false);
    await vi.advanceTimersByTimeAsync(PERIOD * 3);
    expect(ops("collectLink")).toBe(polls);
    expect(receiver.sync.getState()).toMatchObject({ link: { step: "idle" }, config: null });
  });

  it.each(["12345", "12 34 5", "1234567", "1234567890", ""])(
    "refuses %j before any request",
    async (typed) => {
      const sender = await device();
      const before = service.requests.length;
      await sender.answerLinkCode(typed, true);
      expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
      expect(service.requests.length).toBe(before);
    },
  );

  it("says code for a code no device shows", async () => {
    const sender = await device();
    await sender.answerLinkCode("000-000-001", true);
    expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
    expect(sender.sync.getState().config).toBeNull();
  });
});

describe("a reply that does not hold", () => {
  const secret = (bytes: number) => base64UrlEncode(new Uint8Array(bytes).fill(7));
  const good = { name: "TV", baseUrl: "http://tv.test", username: "u", password: "p" };
  const withProfiles = (...profiles: unknown[]) => ({
    v: 1,
    secret: secret(32),
    from: "X",
    profiles,
  });
  const long = (n: number) => "x".repeat(n);
  it.each([
    ["a 31-byte secret", { v: 1, secret: secret(31), from: "X", profiles: [] }],
    ["a from that is not text", { v: 1, secret: secret(32), from: 5, profiles: [] }],
    ["profiles that are not a list", { v: 1, secret: secret(32), from: "X", profiles: {} }],
    ["too many profiles", withProfiles(...Array(50).fill(good))],
    ["not an object", [1, 2]],
    ["a profile that is not an object", withProfiles(good, "TV")],
    ["a profile without its password", withProfiles({ ...good, password: undefined })],
    ["a profile whose user name is a number", withProfiles({ ...good, username: 5 })],
    ["a profile with an empty address", withProfiles({ ...good, baseUrl: "" })],
    ["a huge name", withProfiles({ ...good, name: long(10_000) })],
    ["a huge address", withProfiles({ ...good, baseUrl: `http://${long(10_000)}` })],
    ["a huge user name", withProfiles({ ...good, username: long(10_000) })],
    ["a huge password", withProfiles({ ...good, password: long(10_000) })],
  ])("ends in failed with %s, joining and importing nothing", async (_name, box) => {
    const receiver = await device();
    const code = await showing(receiver);
    // A sender of its own making answers the slot.
    const slot = codeSlot(code);
    const found = await syncApi.lookupLink(slot);
    const start = pakeStart(codePassword(code), slot);
    const session = await pakeFinish(start, found!.pub, "sender");
    await syncApi.answerLink(slot, start.share, await sealValue(session.box, box, slot));
    await nextPoll(receiver, "error");
    expect(receiver.sync.getState()).toMatchObject({
      link: { step: "error", reason: "failed" },
      config: null,
    });
    expect(receiver.app.getState().profiles).toEqual([]);
    expect(await syncApi.collectConfirm(slot)).toBe("failed");
  });
});

describe("an older device's six-digit code", () => {
  it("is answered only once the user says so here", async () => {
    const sender = await device();
    // The older device: its slot is the salted hash of the code, its key plain ECDH.
    const code = "123456";
    const slot = await linkSlot(code);
    const pair = await newLinkKeyPair();
    expect(await syncApi.openLink(slot, pair.pub)).toBe(true);
    const answers = ops("answerLink");

    let answered = sender.answerLinkCode("123 456", false);
    await until(() => sender.sync.getState().link.step === "confirmOld", "asked");
    sender.answerLinkQuestion(false);
    await answered;
    expect(sender.sync.getState()).toMatchObject({ link: { step: "idle" }, config: null });
    expect(ops("answerLink")).toBe(answers);

    answered = sender.answerLinkCode("123456", false);
    await until(() => sender.sync.getState().link.step === "confirmOld", "asked");
    sender.answerLinkQuestion(true);
    await answered;
    expect(sender.sync.getState().link).toEqual({ step: "sent" });
    const reply = await syncApi.collectLink(slot);
    const key = await deriveLinkKey(pair.privateKey, reply!.pub, code);
    expect(await openValue(key, reply!.box)).toMatchObject({ secret: sender.config().secret });

    // As the question says, that device will not read what this one syncs: it opens items
    // without their name bound, and today's are sealed with it.
    await sender.requestSync();
    const keys = await deriveHouseholdKeys(base64UrlDecode(sender.config().secret));
    const { items } = await syncApi.pull(keys.gid, keys.token, 0);
    expect(items.length).toBeGreaterThan(0);
    for (const item of items) await expect(openValue(keys.enc, item.v)).rejects.toThrow();
  });
});

describe("guessing", () => {
  it("lets five wrong codes go, then makes the sixth wait 30 s, doubling", async () => {
    const sender = await device();
    let now = Date.now();
    sender.clock.now = () => now;
    for (let i = 1; i <= 5; i++) {
      await sender.answerLinkCode(`999 999 99${i}`, false);
      expect(sender.sync.getState().link).toMatchObject({
        step: "error",
        reason: i < 5 ? "code" : "wait",
      });
    }
    const lookups = ops("lookupLink");
    await sender.answerLinkCode("999 999 996", false);
    const link = sender.sync.getState().link;
    expect(link).toEqual({ step: "error", reason: "wait", until: now + 30_000 });
    expect(ops("lookupLink")).toBe(lookups);
    expect(linkErrorText(MAIN_TEXTS_EN, link, now)).toBe(
      "Too many wrong codes. Try again in 30 s.",
    );
    now += 30_000;
    await sender.answerLinkCode("999 999 997", false);
    expect(ops("lookupLink")).toBe(lookups + 1);
    expect(sender.sync.getState().link).toEqual({
      step: "error",
      reason: "wait",
      until: now + 60_000,
    });
  });

  it("shows the service's refusal as too many tries", async () => {
    const sender = await device();
    service.setFaults("status=429,action=lookupLink");
    await sender.answerLinkCode("123 456 789", false);
    const link = sender.sync.getState().link;
    expect(link).toEqual({ step: "error", reason: "busy" });
    expect(linkErrorText(MAIN_TEXTS_EN, link)).toBe("Too many tries, wait a moment");
  });
});
