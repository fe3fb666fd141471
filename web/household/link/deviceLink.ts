// Linking a device: the new device shows a code and waits; a device of the household answers
// it with the household secret, sealed with a key only the two of them can derive. The first
// reply to a slot is trusted: whoever answers it first (the service, or someone who learnt
// the code) is the household the device joins.
import { isPlainObject } from "../../app/persistence/fields";
import { appStore } from "../../app/state/store";
import type { MainTexts } from "../../i18n/main";
import { base64UrlDecode } from "../sync/base64url";
import { hasWebCrypto, openValue, sealValue } from "../sync/crypto";
import { syncApi } from "../sync/syncApi";
import { syncStore } from "../syncStore";
import { syncClock } from "../engine/clock";
import { ensureHousehold, joinHousehold } from "../engine/householdOperations";
import { requestSync } from "../engine/syncPass";
import { DEVICE_NAME_MAX } from "../engine/syncConfig";
import { importLinkedSubscriptions } from "./importLinked";
import { deriveLinkKey, linkLifetime, linkSlot, newLinkCode, newLinkKeyPair } from "./linkCode";
import type { LinkErrorReason, LinkState } from "./linkState";

const linkPollPeriod = 2_500;
const linkSlotAttempts = 5;

let generation = 0;

function setLink(flow: number, link: LinkState): void {
  if (flow === generation) syncStore.setState({ link });
}

const fail = (flow: number, reason: LinkErrorReason) => setLink(flow, { step: "error", reason });

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function cancelLink(): void {
  generation++;
  syncStore.setState({ link: { step: "idle" } });
}

interface LinkBox {
  v: 1;
  secret: string;
  from: string;
  profiles: unknown[];
}

function readBox(value: unknown): LinkBox | null {
  if (!isPlainObject(value)) return null;
  const { secret, from, profiles } = value;
  if (typeof secret !== "string" || typeof from !== "string" || !Array.isArray(profiles)) {
    return null;
  }
  try {
    if (base64UrlDecode(secret).length !== 32) return null;
  } catch {
    return null;
  }
  return { v: 1, secret, from, profiles };
}

class LinkFailed extends Error {}

/** The receiving side: a code shown until a reply comes, it runs out or the flow is left. */
export async function showLinkCode(): Promise<void> {
  const flow = ++generation;
  if (!hasWebCrypto()) return fail(flow, "unsupported");
  try {
    const pair = await newLinkKeyPair();
    let code = "";
    let slot = "";
    for (let attempt = 1; ; attempt++) {
      code = newLinkCode();
      slot = await linkSlot(code);
      if (await syncApi.openLink(slot, pair.pub)) break;
      if (attempt === linkSlotAttempts) throw new LinkFailed();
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
        if ((error as { status?: number }).status === 404) break;
        continue;
      }
      if (reply) break;
    }
    if (flow !== generation) return;
    if (!reply) return fail(flow, "expired");

    const key = await deriveLinkKey(pair.privateKey, reply.pub, code);
    const box = readBox(await openValue(key, reply.box));
    if (!box) throw new LinkFailed();
    // A join that fails after this keeps the subscriptions: they are the user's.
    const profiles = importLinkedSubscriptions(box.profiles);
    await joinHousehold(box.secret);
    setLink(flow, { step: "joined", from: box.from.slice(0, DEVICE_NAME_MAX), profiles });
  } catch {
    fail(flow, "network");
  }
}

/** The sending side: the household secret, and the active subscription when asked, to the code. */
export async function answerLinkCode(text: string, sendSubscription: boolean): Promise<void> {
  const flow = ++generation;
  if (!hasWebCrypto()) return fail(flow, "unsupported");
  const code = text.replace(/\D/g, "");
  if (code.length !== 6) return fail(flow, "code");
  setLink(flow, { step: "sending" });
  try {
    const slot = await linkSlot(code);
    const found = await syncApi.lookupLink(slot);
    if (!found) return fail(flow, "code");
    const config = await ensureHousehold();
    const pair = await newLinkKeyPair();
    const key = await deriveLinkKey(pair.privateKey, found.pub, code);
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
    const box: LinkBox = { v: 1, secret: config.secret, from: config.deviceName, profiles };
    await syncApi.answerLink(slot, pair.pub, await sealValue(key, box));
    if (flow !== generation) return;
    setLink(flow, { step: "sent" });
    void requestSync();
  } catch {
    fail(flow, "network");
  }
}

const ERROR_TEXTS = {
  code: "syncErrorCode",
  expired: "syncErrorExpired",
  network: "syncErrorNetwork",
  unsupported: "syncErrorUnsupported",
} as const satisfies Record<LinkErrorReason, keyof MainTexts>;

export function linkErrorText(texts: MainTexts, link: LinkState): string {
  return link.step === "error" ? texts[ERROR_TEXTS[link.reason]] : "";
}
