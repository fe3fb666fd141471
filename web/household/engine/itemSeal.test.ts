// What a service that rewrites items can and cannot do: sealed stamps and bound names against
// replays, rollbacks and swaps, while an older device's items still open.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { household } from "../testing/devices";
import { base64UrlDecode } from "../sync/base64url";
import { deriveHouseholdKeys, itemName, sealValue, type HouseholdKeys } from "../sync/crypto";
import { syncApi, syncTransport, type SyncItem } from "../sync/syncApi";
import { openItem, sealItem } from "./householdKeys";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
  syncTransport.base = () => service.url;
});
afterAll(() => service.close());

const HASH_A = "a".repeat(64);
const HASH_B = "b".repeat(64);
const pin = (hash: string, at: number) => ({ hash, at });

/** As a device of today seals it: stamp sealed, name bound. */
const sealed = (keys: HouseholdKeys, hash: string, at: number) =>
  sealItem(keys, "p|pin", pin(hash, at), at);

/** As an older device sealed it: {k, v} only, nothing bound. */
async function older(keys: HouseholdKeys, hash: string, at: number): Promise<SyncItem> {
  const v = await sealValue(keys.enc, { k: "p|pin", v: pin(hash, at) });
  return { k: await itemName(keys, "p|pin"), v, t: at };
}

type Step = (keys: HouseholdKeys, first: SyncItem) => Promise<SyncItem>;

describe("a pulled parental code item", { timeout: 120_000 }, () => {
  // Each case: the household's code is A (sealed, at 100), then the service offers one item.
  it.each<[string, Step, string]>([
    [
      "an old sealed value replayed under a newer stamp is ignored",
      async (keys) => ({ ...(await sealed(keys, "", 50)), t: 500 }),
      HASH_A,
    ],
    [
      "a value moved under another record's name is ignored",
      async (keys) => ({ ...(await sealed(keys, HASH_B, 500)), k: await itemName(keys, "s|sort") }),
      HASH_A,
    ],
    [
      "an older device's item never overrides a sealed one",
      (keys) => older(keys, HASH_B, 500),
      HASH_A,
    ],
    ["a newer sealed item applies", (keys) => sealed(keys, HASH_B, 500), HASH_B],
    [
      "the known item sent again under its own stamp changes nothing",
      async (_keys, first) => first,
      HASH_A,
    ],
  ])("%s", async (_name, offered, expected) => {
    const [device] = await household(service.url, [0]);
    const keys = await deriveHouseholdKeys(base64UrlDecode(device.config().secret));
    const first = await sealed(keys, HASH_A, 100);
    await syncApi.push(keys.gid, keys.token, [first]);
    await device.requestSync();
    expect(device.app.getState().parentalPin?.hash).toBe(HASH_A);
    await syncApi.push(keys.gid, keys.token, [await offered(keys, first)]);
    await device.requestSync();
    expect(device.app.getState().parentalPin?.hash).toBe(expected);
  });

  it("this device knew before it sealed stamps goes out once more, sealed", async () => {
    const [device] = await household(service.url, [0]);
    const keys = await deriveHouseholdKeys(base64UrlDecode(device.config().secret));
    device.app.setState({ parentalPin: pin(HASH_A, 100) });
    await device.requestSync();
    // As an older build of this device left it: known, but not from a sealed stamp.
    const unsealed = { ...device.config().known["p|pin"] };
    delete unsealed.s;
    device.sync.setState({
      config: { ...device.config(), known: { ...device.config().known, "p|pin": unsealed } },
    });
    const name = await itemName(keys, "p|pin");
    const stored = () => service.items(keys.gid).find((item) => item.k === name)!;
    const rev = stored().rev;
    await device.requestSync();
    expect(stored().rev).toBeGreaterThan(rev);
    expect(await openItem(keys, stored())).toMatchObject({ key: "p|pin", sealedStamp: true });
    const again = stored().rev;
    await device.requestSync();
    expect(stored().rev).toBe(again);
  });
});

describe("an older device's item on a device that has no sealed one of the record", () => {
  // The household's code is A (sealed, at 100). A device joins and the service shows it, before
  // or instead of that, an item of an older device holding B under a larger stamp, as it could
  // replay one from before the household sealed its stamps.
  const OLD_NAME = "oldFormatItemUnderAnyName000000";
  it.each<[string, boolean, boolean, string]>([
    ["the sealed one after it wins, whatever the stamps", true, true, HASH_A],
    ["shown alone, it applies here", false, false, HASH_B],
    ["a later older item applies over it", false, true, HASH_A],
  ])("%s; none goes out as this device's own", async (_n, sealedNext, next, hash) => {
    const [device] = await household(service.url, [0]);
    const keys = await deriveHouseholdKeys(base64UrlDecode(device.config().secret));
    const name = await itemName(keys, "p|pin");
    await syncApi.push(keys.gid, keys.token, [
      { ...(await older(keys, HASH_B, 900)), k: OLD_NAME },
    ]);
    if (next) {
      const item = sealedNext ? await sealed(keys, HASH_A, 100) : await older(keys, HASH_A, 950);
      await syncApi.push(keys.gid, keys.token, [item]);
    }
    await device.requestSync();
    expect(device.app.getState().parentalPin?.hash).toBe(hash);
    await device.requestSync();
    // Sealed by this device, a replayed value would reach every other one as genuine.
    const stored = service.items(keys.gid).find((item) => item.k === name);
    const opened = stored ? await openItem(keys, stored) : null;
    expect(opened === null || opened.sealedStamp === sealedNext).toBe(true);
    if (opened) expect(opened.value).toEqual(pin(HASH_A, sealedNext ? 100 : 950));
  });
});
