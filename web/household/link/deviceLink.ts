// Linking a device: the new device shows a code and waits; a device of the household answers
// it with the household secret, sealed with a key that only a party knowing the code can
// derive (pake.ts; the exchange is written down in docs/device-linking.md). The new device asks
// its user before it joins anything, and only then tells the sender, under the same key, that
// it joined or that its user said no. An older device's six-digit code is answered only when
// the user confirms it here, since its exchange is open to the service.
import { isPlainObject } from "../../foundation/persistence/fields";
import { appStore } from "../state/store";
import type { MainTexts } from "../../i18n/main";
import { fillText } from "../../i18n/fill";
import { base64UrlDecode } from "../sync/base64url";
import { hasWebCrypto, openValue, sealValue } from "../sync/crypto";
import { syncApi, SyncHttpError } from "../sync/syncApi";
import { syncStore } from "../syncStore";
import { syncClock } from "../engine/clock";
import { ensureHousehold, joinHousehold } from "../engine/householdOperations";
import { requestSync } from "../engine/syncPass";
import { DEVICE_NAME_MAX } from "../engine/syncConfig";
import { importLinkedSubscriptions, readLinkedProfiles, type LinkedProfile } from "./importLinked";
import {
  codePassword,
  codeSlot,
  deriveLinkKey,
  LINK_CODE_DIGITS,
  linkLifetime,
  linkSlot,
  newLinkCode,
  newLinkKeyPair,
  OLD_LINK_CODE_DIGITS,
} from "./linkCode";
import type { LinkErrorReason, LinkState } from "./linkState";
import { pakeFinish, pakeStart, sameTag, type PakeSession } from "./pake";
import { linkTries } from "./linkTries";

const linkPollPeriod = 2_500;
/** The sending side asks the service to hold its question this long for the answer. */
const confirmHoldSeconds = 10;
/** How often it asks again when the service answers at once. */
const confirmPollPeriod = 1_000;
/** It waits for the new device's user as long as the code lives, and then for the service. */
const confirmWait = linkLifetime + 60_000;
const confirmPostTries = 3;
const linkSlotAttempts = 5;
/** The receiver's word that the reply did not open; never a valid tag. */
const FAILED_TAG = "failed";

let generation = 0;

function setLink(flow: number, link: LinkState): void {
  if (flow === generation) syncStore.setState({ link });
}

const fail = (flow: number, reason: Exclude<LinkErrorReason, "wait">) =>
  setLink(flow, { step: "error", reason });

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** The user's answer to the open question of a flow (join, or answer an older device). */
let answerQuestion: ((yes: boolean) => void) | null = null;

function ask(flow: number, link: LinkState): Promise<boolean> {
  answerQuestion?.(false);
  return new Promise((resolve) => {
    answerQuestion = (yes) => {
      answerQuestion = null;
      resolve(yes);
    };
    setLink(flow, link);
  });
}

/** Yes or No to the question a link flow asks ("confirm" and "confirmOld" steps). */
export function answerLinkQuestion(yes: boolean): void {
  answerQuestion?.(yes);
}

export function cancelLink(): void {
  generation++;
  answerQuestion?.(false);
  syncStore.setState({ link: { step: "idle" } });
}

interface LinkBox {
  secret: string;
  from: string;
  profiles: LinkedProfile[];
}

const BOX_PROFILES_MAX = 10;

function readBox(value: unknown): LinkBox | null {
  if (!isPlainObject(value)) return null;
  const { secret, from, profiles } = value;
  if (typeof secret !== "string" || typeof from !== "string" || !Array.isArray(profiles)) {
    return null;
  }
  if (secret.length > 64 || profiles.length > BOX_PROFILES_MAX) return null;
  try {
    if (base64UrlDecode(secret).length !== 32) return null;
  } catch {
    return null;
  }
  const read = readLinkedProfiles(profiles);
  return read ? { secret, from: from.slice(0, DEVICE_NAME_MAX), profiles: read } : null;
}

class LinkFailed extends Error {
  constructor(readonly reason: Exclude<LinkErrorReason, "wait">) {
    super(reason);
  }
}

const statusOf = (error: unknown) => (error instanceof SyncHttpError ? error.status : 0);

/** The receiving side: a code shown until a reply comes, it runs out or the flow is left. */
export async function showLinkCode(): Promise<void> {
  const flow = ++generation;
  if (!hasWebCrypto()) return fail(flow, "unsupported");
  try {
    let code = "";
    let slot = "";
    let start = null;
    for (let attempt = 1; ; attempt++) {
      code = newLinkCode();
      slot = codeSlot(code);
      start = pakeStart(codePassword(code), slot);
      if (await syncApi.openLink(slot, start.share)) break;
      if (attempt === linkSlotAttempts) throw new LinkFailed("network");
    }
    const expires = syncClock.now() + linkLifetime;
    setLink(flow, { step: "showing", code, expires });

    let reply: { pub: string; box: string } | null = null;
    while (flow === generation && syncClock.now() < expires) {
      await wait(linkPollPeriod);
      if (flow !== generation) return;
      try {
        reply = await syncApi.collectLink(slot);
      } catch (error) {
        if (statusOf(error) === 404) break;
        continue;
      }
      if (reply) break;
    }
    if (flow !== generation) return;
    if (!reply) return fail(flow, "expired");

    // One reply per code: a wrong one ends the run, so each run is worth one guess.
    let session: PakeSession | null = null;
    let box: LinkBox | null = null;
    try {
      session = await pakeFinish(start, reply.pub, "receiver");
      box = readBox(await openValue(session.box, reply.box, slot));
    } catch {
      box = null;
    }
    if (!session || !box) {
      await syncApi.confirmLink(slot, FAILED_TAG).catch(() => {});
      throw new LinkFailed("failed");
    }
    const yes = flow === generation && (await ask(flow, { step: "confirm", from: box.from }));
    if (!yes || flow !== generation) {
      // No, or the dialog was left: the sender hears it, proven with the same key.
      void syncApi.confirmLink(slot, session.declinedTag).catch(() => {});
      if (flow === generation) cancelLink();
      return;
    }
    if (syncClock.now() >= expires) throw new LinkFailed("expired");
    // A join that fails after this keeps the subscriptions: they are the user's.
    const profiles = importLinkedSubscriptions(box.profiles);
    const joined = session.receiverTag;
    await joinHousehold(box.secret, () => tellSender(slot, joined));
    setLink(flow, { step: "joined", from: box.from, profiles });
  } catch (error) {
    fail(flow, error instanceof LinkFailed ? error.reason : "network");
  }
}

/** The receiver has joined: the sender may say so. Tried again on failure; 409 is a repeat. */
async function tellSender(slot: string, tag: string): Promise<void> {
  for (let attempt = 1; attempt <= confirmPostTries; attempt++) {
    try {
      await syncApi.confirmLink(slot, tag);
      return;
    } catch (error) {
      if (statusOf(error) === 409 || statusOf(error) === 404) return;
      if (attempt < confirmPostTries) await wait(linkPollPeriod);
    }
  }
}

function linkBoxToSend(sendSubscription: boolean, secret: string, from: string) {
  const app = appStore.getState();
  const active = app.profiles.find((p) => p.id === app.activeProfileId);
  if (active && !app.householdAccount) app.activateProfile(active.id);
  const profiles =
    sendSubscription && active
      ? [
          {
            name: active.name,
            baseUrl: active.baseUrl,
            username: active.username,
            password: active.password,
          },
        ]
      : [];
  return { v: 1, secret, from, profiles };
}

/**
 * The household the code is answered with. One made for this link is synced first: the new
 * device's first pass then pulls this one's lists and merges them, where a pass of its own
 * racing this device's first push would leave one list standing over the other.
 */
async function householdToSend() {
  const had = syncStore.getState().config !== null;
  const config = await ensureHousehold();
  if (!had) await requestSync();
  return config;
}

/** Looks the slot up; null (a wrong code) counts as a miss. */
async function lookUp(slot: string): Promise<{ pub: string } | null> {
  const found = await syncApi.lookupLink(slot);
  if (!found) linkTries.miss();
  return found;
}

/** Today's exchange: answered, then the new device's confirmation awaited. */
async function answerCode(flow: number, code: string, sendSubscription: boolean) {
  const slot = codeSlot(code);
  const found = await lookUp(slot);
  if (!found) throw new LinkFailed("code");
  const start = pakeStart(codePassword(code), slot);
  const session = await pakeFinish(start, found.pub, "sender");
  const config = await householdToSend();
  const box = linkBoxToSend(sendSubscription, config.secret, config.deviceName);
  try {
    await syncApi.answerLink(slot, start.share, await sealValue(session.box, box, slot));
  } catch (error) {
    if (statusOf(error) === 404 || statusOf(error) === 409) throw new LinkFailed("code");
    throw error;
  }
  setLink(flow, { step: "awaiting" });
  return awaitAnswer(flow, slot, session);
}

/** The new device's word: joined (true), no, or that the reply did not open (a wrong code). */
async function awaitAnswer(flow: number, slot: string, session: PakeSession): Promise<boolean> {
  const deadline = syncClock.now() + confirmWait;
  while (syncClock.now() < deadline) {
    if (flow !== generation) return false;
    const asked = syncClock.now();
    let tag: string | null;
    try {
      tag = await syncApi.collectConfirm(slot, confirmHoldSeconds);
    } catch (error) {
      if (statusOf(error) === 404) throw new LinkFailed("expired");
      if (statusOf(error) === 429) throw error;
      tag = null;
    }
    if (flow !== generation) return false;
    if (tag === null) {
      // A service that does not hold the question is asked again a period later.
      const left = confirmPollPeriod - (syncClock.now() - asked);
      if (left > 0) await wait(left);
      continue;
    }
    if (sameTag(tag, session.receiverTag)) return true;
    if (sameTag(tag, session.declinedTag)) throw new LinkFailed("declined");
    // The new device could not open the reply: the password digits were wrong (or someone
    // in between answered in their place).
    linkTries.miss();
    throw new LinkFailed("code");
  }
  throw new LinkFailed("expired");
}

/** An older device's exchange, which the service could read: only on the user's word. */
async function answerOldCode(flow: number, code: string, sendSubscription: boolean) {
  const slot = await linkSlot(code);
  const found = await lookUp(slot);
  if (!found) throw new LinkFailed("code");
  if (!(await ask(flow, { step: "confirmOld" }))) {
    if (flow === generation) cancelLink();
    return false;
  }
  if (flow !== generation) return false;
  setLink(flow, { step: "sending" });
  const config = await householdToSend();
  const pair = await newLinkKeyPair();
  const key = await deriveLinkKey(pair.privateKey, found.pub, code);
  const box = linkBoxToSend(sendSubscription, config.secret, config.deviceName);
  await syncApi.answerLink(slot, pair.pub, await sealValue(key, box));
  return true;
}

/** The sending side: the household secret, and the active subscription when asked, to the code. */
export async function answerLinkCode(text: string, sendSubscription: boolean): Promise<void> {
  const flow = ++generation;
  if (!hasWebCrypto()) return fail(flow, "unsupported");
  const code = text.replace(/\D/g, "");
  if (code.length !== LINK_CODE_DIGITS && code.length !== OLD_LINK_CODE_DIGITS) {
    return fail(flow, "code");
  }
  const until = linkTries.waitUntil();
  if (until !== null) return setLink(flow, { step: "error", reason: "wait", until });
  setLink(flow, { step: "sending" });
  try {
    const done =
      code.length === LINK_CODE_DIGITS
        ? await answerCode(flow, code, sendSubscription)
        : await answerOldCode(flow, code, sendSubscription);
    if (!done || flow !== generation) return;
    linkTries.reset();
    setLink(flow, { step: "sent" });
    void requestSync();
  } catch (error) {
    if (statusOf(error) === 429) return fail(flow, "busy");
    // A right code: the other device's user said no.
    if (error instanceof LinkFailed && error.reason === "declined") linkTries.reset();
    const reason = error instanceof LinkFailed ? error.reason : "network";
    const later = reason === "code" ? linkTries.waitUntil() : null;
    if (later !== null) setLink(flow, { step: "error", reason: "wait", until: later });
    else fail(flow, reason);
  }
}

const ERROR_TEXTS = {
  code: "syncErrorCode",
  expired: "syncErrorExpired",
  network: "syncErrorNetwork",
  unsupported: "syncErrorUnsupported",
  failed: "syncErrorFailed",
  busy: "syncErrorBusy",
  declined: "syncErrorDeclined",
  wait: "syncErrorWait",
} as const satisfies Record<LinkErrorReason, keyof MainTexts>;

export function linkErrorText(texts: MainTexts, link: LinkState, now = syncClock.now()): string {
  if (link.step !== "error") return "";
  const text = texts[ERROR_TEXTS[link.reason]];
  if (link.reason !== "wait") return text;
  const seconds = Math.max(1, Math.ceil((link.until - now) / 1000));
  const time = seconds < 120 ? `${seconds} s` : `${Math.ceil(seconds / 60)} min`;
  return fillText(text, { time });
}
