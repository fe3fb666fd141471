// The transfer progress of a download, with and without a Content-Length, as the store
// publishes it and the percent the display takes from it.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import type { TransferProgress } from "../types";
import { catalogLoadStore } from "./catalogLoadStore";
import { loadPercent } from "./display/progressTexts";
import { loadCatalog } from "./loadCatalog";
import { openPage, subscriptionFor, type Page } from "./testing/harness";

let provider: Provider;
let page: Page;
beforeAll(async () => {
  provider = await startProvider({ live: 500, seed: 3 });
});
afterAll(() => provider.close());
beforeEach(() => {
  page = openPage([subscriptionFor(provider)]);
});
afterEach(() => {
  page.close();
  provider.setFaults(null);
});

async function recordLiveLoad(): Promise<TransferProgress[]> {
  const seen: TransferProgress[] = [];
  const stop = catalogLoadStore.subscribe((s, p) => {
    if (s.live.transfer !== p.live.transfer) seen.push(s.live.transfer);
  });
  await loadCatalog("live");
  stop();
  return seen;
}

describe("download progress", () => {
  it.each([
    ["with a Content-Length", false],
    ["without one", true],
  ])("%s", async (_, noLength) => {
    const size = (
      await (
        await fetch(
          `${provider.url}/player_api.php?username=user&password=pass&action=get_live_streams`,
        )
      ).arrayBuffer()
    ).byteLength;
    provider.setFaults({
      trickle: 10,
      trickleBytes: 4096,
      noLength: noLength || undefined,
      actions: ["get_live_streams"],
    });
    const seen = await recordLiveLoad();
    expect(seen[0]).toEqual({ phase: "reading", received: 0 });
    expect(seen[1]).toEqual({ phase: "connecting", received: 0 });
    const downloading = seen.filter((t) => t.phase === "downloading");
    expect(downloading.length).toBeGreaterThanOrEqual(2);
    for (let i = 1; i < downloading.length; i++)
      expect(downloading[i].received).toBeGreaterThanOrEqual(downloading[i - 1].received);
    expect(seen.at(-1)).toEqual({ phase: "processing", received: size });
    expect(loadPercent(seen.at(-1)!)).toBe(100);
    const percents = downloading.map(loadPercent);
    if (noLength) {
      expect(downloading.every((t) => t.total === undefined)).toBe(true);
      expect(percents.every((p) => p === undefined)).toBe(true);
    } else {
      expect(downloading.every((t) => t.total === size)).toBe(true);
      expect(percents[0]).toBe(0);
      expect(percents.every((p) => p !== undefined && p >= 0 && p <= 99)).toBe(true);
    }
    expect(catalogLoadStore.getState().live.loading).toBe(false);
  });
});
