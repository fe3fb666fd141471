// With the start on the last channel chosen, the real program opens the live view and starts
// the channel watched last, as soon as the live list is there; a key pressed first wins.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";

const TIMEOUT = 120000;
// Long enough to press a key while the program waits for the list.
const LIST_DELAY_MS = 8000;

let provider;

before(async () => {
  provider = await startProvider({ live: 30, movies: 10, series: 5 });
});
after(async () => {
  await provider?.close();
});

/** The player record as the interface holds it: read from the player slot's selection. */
function playerRecord() {
  // Function components (plain, forwardRef, memo) keep their hooks as a list.
  const HOOKED = new Set([0, 11, 14, 15]);
  const root = document.getElementById("root");
  const key = Object.keys(root).find((k) => k.startsWith("__reactContainer$"));
  // The container holds the first root fiber; its root points to the tree now shown.
  const stack = [root[key].stateNode.current];
  while (stack.length) {
    const fiber = stack.pop();
    if (!fiber) continue;
    let hook = HOOKED.has(fiber.tag) ? fiber.memoizedState : null;
    for (let n = 0; hook && n < 100; n++, hook = hook.next) {
      const value = hook.memoizedState;
      if (value && typeof value === "object" && "sessionId" in value && "embeddedUrl" in value)
        return { url: value.url ?? null };
    }
    stack.push(fiber.sibling, fiber.child);
  }
  return null;
}

/** The player record once a channel has started in it. */
const startedChannel = (program) =>
  until(
    async () => {
      const r = await program.evaluate(playerRecord);
      return r?.url ? r : undefined;
    },
    "the channel started",
    TIMEOUT,
  );

const view = () =>
  document.querySelector("[data-catalogue]")?.getAttribute("data-catalogue") ??
  (document.querySelector("[data-home]") ? "home" : null);

async function runWith(record, body) {
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {
      startScreen: "lastChannel",
      ...record,
    });
    return await withProgram({ env, timeoutMs: TIMEOUT }, body);
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

const channel = (index) => provider.catalogue.liveStream(index);
const subscriptionState = (historyIndex) => ({
  profiles: [
    {
      id: "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6",
      name: "Loopback",
      baseUrl: provider.url,
      username: provider.username,
      password: provider.password,
      createdAt: 1,
    },
  ],
  activeProfileId: "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6",
  source: "xtream",
  history: [channel(historyIndex).stream_id],
});

const liveListAsked = () =>
  provider.requests.some((r) => r.url.includes("action=get_live_streams"));

test("an imported list starts its last channel at once", { timeout: 300000 }, async () => {
  const address = (n) => `${provider.url}/list/${n}.ts`;
  const streams = [1, 2, 3].map((n) => ({
    stream_id: n,
    num: n,
    name: `Chaîne ${n}`,
    stream_type: "live",
    category_id: "m3u:Infos",
    direct_source: address(n),
  }));
  const categories = [{ category_id: "m3u:Infos", category_name: "Infos", parent_id: 0 }];
  await runWith(
    { source: "m3u", playlist: { streams, categories }, history: [2, 1] },
    async (program) => {
      const record = await startedChannel(program);
      assert.equal(record.url, address(2));
      assert.equal(await program.evaluate(view), "live");
    },
  );
});

test(
  "a subscription's last channel starts once its live list arrives",
  { timeout: 300000 },
  async () => {
    provider.setFaults({ delay: LIST_DELAY_MS, actions: ["get_live_streams"] });
    try {
      await runWith(subscriptionState(4), async (program) => {
        const { stream_id: id } = channel(4);
        const record = await startedChannel(program);
        assert.match(
          record.url,
          new RegExp(`/live/${provider.username}/${provider.password}/${id}\\.ts$`),
        );
        assert.equal(await program.evaluate(view), "live");
      });
    } finally {
      provider.setFaults(null);
    }
  },
);

test(
  "a key pressed while the list loads keeps the program where it is",
  { timeout: 300000 },
  async () => {
    provider.requests.length = 0;
    provider.setFaults({ delay: LIST_DELAY_MS, actions: ["get_live_streams"] });
    try {
      await runWith(subscriptionState(4), async (program) => {
        await until(async () => liveListAsked(), "the live list asked", TIMEOUT);
        assert.deepEqual(await program.evaluate(playerRecord), { url: null });
        await program.evaluate(() => window.zibKey("ArrowDown", "keydown", 0));
        // The list arrives, and still nothing starts.
        await new Promise((ok) => setTimeout(ok, LIST_DELAY_MS + 4000));
        assert.deepEqual(await program.evaluate(playerRecord), { url: null });
        assert.equal(await program.evaluate(view), "home");
        // The list did arrive in this run: the live view counts it.
        await program.evaluate(() =>
          document.querySelectorAll('[data-tv-region="menu"] nav button')[2].click(),
        );
        await program.waitFor(
          (n) =>
            document
              .querySelector('[data-catalogue="live"] [data-catalogue-items]')
              ?.getAttribute("data-catalogue-items") === String(n),
          provider.catalogue.sizes.live,
        );
        assert.deepEqual(await program.evaluate(playerRecord), { url: null });
      });
    } finally {
      provider.setFaults(null);
    }
  },
);
