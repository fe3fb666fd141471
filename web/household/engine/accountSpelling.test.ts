// Two devices that typed one account in different spellings, through the loopback service.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { household, syncAll } from "../testing/devices";
import { subscription } from "../../catalog/testing/records";
import { accountKey } from "../../catalog/accountKey";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());

describe("one account typed two ways", () => {
  it.each([
    ["the same way", "http://tv.example:8080/Live", "http://tv.example:8080/Live"],
    ["with the path in other case", "http://tv.example:8080/Live", "http://tv.example:8080/LIVE"],
    ["with the host in other case", "http://tv.example:8080", "HTTP://TV.Example:8080/"],
    ["with the address's user in other case", "http://Ann@tv.example", "http://ann@tv.example"],
    ["with spaces and a trailing slash", "http://tv.example/live", " http://tv.example/live// "],
  ])("converges %s, then pushes nothing", async (_name, hereUrl, thereUrl) => {
    const [a, b] = await household(service.url);
    const now = Date.now();
    // Added on each device by hand, at different times.
    a.app
      .getState()
      .addProfile(subscription("s1", { name: "TV", baseUrl: hereUrl, createdAt: now - 5000 }));
    b.app
      .getState()
      .addProfile(subscription("s2", { name: "TV", baseUrl: thereUrl, createdAt: now - 1000 }));
    expect(accountKey(a.app.getState().profiles[0])).toBe(accountKey(b.app.getState().profiles[0]));
    await syncAll([a, b], 3);

    const key = `a|${accountKey(a.app.getState().profiles[0])}`;
    expect(a.records().get(key)?.value).toEqual(b.records().get(key)?.value);
    const seenA = a.watchRequests();
    const seenB = b.watchRequests();
    await syncAll([a, b], 2);
    expect([...seenA.pushes, ...seenB.pushes]).toEqual([]);
    // Each still holds one subscription of the account.
    expect(a.app.getState().profiles).toHaveLength(1);
    expect(b.app.getState().profiles).toHaveLength(1);
  });
});
