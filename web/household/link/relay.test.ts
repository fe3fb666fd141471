// A household service that sits in the middle of a link: it swaps both devices' shares for its
// own and keeps everything that passes. It opens nothing, and the new device joins nothing.
import { afterAll, beforeAll, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { openValue } from "../sync/crypto";
import { newDevice, type Device } from "../testing/devices";
import { codeSlot } from "./linkCode";
import { pakeFinish, pakeStart } from "./pake";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());

async function until(done: () => boolean, what: string): Promise<void> {
  const deadline = Date.now() + 20_000;
  while (!done()) {
    if (Date.now() > deadline) throw new Error(`never ${what}`);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

/** Rewrites the `pub` of the bodies it carries for the given paths, keeping what it saw. */
function relay(device: Device, path: RegExp, share: () => string, seen: Record<string, string>[]) {
  const fetch = device.transport.fetch;
  device.transport.fetch = (url, init) => {
    if (init.method === "POST" && path.test(new URL(url).pathname)) {
      const body = JSON.parse(String(init.body));
      seen.push({ ...body });
      return fetch(url, { ...init, body: JSON.stringify({ ...body, pub: share() }) });
    }
    return fetch(url, init);
  };
}

it("a relay that swaps both shares opens nothing, and the new device does not join", async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  const receiver = await newDevice({ base: service.url });
  const sender = await newDevice({ base: service.url });
  sender.app.getState().addProfile({
    id: "tv",
    name: "TV",
    baseUrl: "http://iptv.test",
    username: "u",
    password: "the-password",
    createdAt: 1,
  });
  sender.app.getState().setActiveProfile("tv");

  // The relay knows the slot (the first three digits) but must guess the rest.
  const opened: Record<string, string>[] = [];
  const answered: Record<string, string>[] = [];
  let towardSender: ReturnType<typeof pakeStart> | null = null;
  let towardReceiver: ReturnType<typeof pakeStart> | null = null;
  relay(
    receiver,
    /^\/v1\/links$/,
    () => {
      towardSender = pakeStart("000000", opened[0].slot);
      return towardSender.share;
    },
    opened,
  );
  relay(
    sender,
    /\/reply$/,
    () => {
      towardReceiver = pakeStart("000000", opened[0].slot);
      return towardReceiver.share;
    },
    answered,
  );

  void receiver.showLinkCode();
  await until(() => receiver.sync.getState().link.step === "showing", "shown");
  const link = receiver.sync.getState().link;
  if (link.step !== "showing") throw new Error("not showing");
  // Keep the relay's guess wrong, as it is but for one chance in a million.
  if (link.code.endsWith("000000")) return;
  expect(opened[0].slot).toBe(codeSlot(link.code));

  const sending = sender.answerLinkCode(link.code, true);
  await until(() => answered.length === 1, "answered");
  await vi.advanceTimersByTimeAsync(2_500);
  await until(() => receiver.sync.getState().link.step === "error", "refused");
  await vi.advanceTimersByTimeAsync(1_000);
  await sending;

  // What the relay holds opens under no key it can make, even once it knows the code.
  const box = answered[0].box;
  const guesses = [
    await pakeFinish(towardSender!, answered[0].pub, "receiver"),
    await pakeFinish(pakeStart(link.code.slice(3), opened[0].slot), answered[0].pub, "receiver"),
  ];
  for (const session of guesses) {
    await expect(openValue(session.box, box, opened[0].slot)).rejects.toThrow();
  }
  expect(JSON.stringify([opened, answered])).not.toContain("the-password");

  expect(receiver.sync.getState()).toMatchObject({
    link: { step: "error", reason: "failed" },
    config: null,
  });
  expect(receiver.app.getState().profiles).toEqual([]);
  expect(sender.sync.getState().link).toEqual({ step: "error", reason: "code" });
  vi.useRealTimers();
});
