// The real program with the loopback provider: the four catalogue views show their categories
// and content, and a category hidden in the manager leaves the panel and stays hidden after a
// restart. Two program starts.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { startProvider } from "../../tools/provider/index.js";

const TIMEOUT = 120000;
const PROFILE = "7a1c3e5f-2b4d-4e6f-8a9b-0c1d2e3f4a5b";
const VIEWS = [
  ["Live", "live", "[data-live-list] [data-catalog-index]"],
  ["Replay", "live", "[data-live-list] [data-catalog-index]"],
  ["Movies", "movies", "[data-poster-grid] [data-catalog-index]"],
  ["Series", "series", "[data-poster-grid] [data-catalog-index]"],
];

let provider;
before(async () => {
  provider = await startProvider({ live: 60, movies: 200, series: 40 });
});
after(async () => {
  await provider?.close();
});

function openView(name) {
  const item = document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`);
  item?.click();
  return !!item;
}

/** The provider categories of the panel, once the view and its content are on screen. */
function shown([kind, content]) {
  if (!document.querySelector(`[data-catalogue="${kind}"]`)) return null;
  if (!document.querySelector(content)) return null;
  const ids = [...document.querySelectorAll("[data-category-panel] [data-category]")]
    .map((e) => e.getAttribute("data-category"))
    .filter((id) => id && !["new", "favorites", "history", "kept"].includes(id));
  return ids.length > 0 ? ids : null;
}

async function viewCategories(program, [name, kind, content]) {
  await program.waitFor(openView, name);
  return program.waitFor(shown, [kind, content]);
}

test(
  "the catalogue views, and a category hidden in the manager, in the real program",
  { timeout: 400000 },
  async () => {
    const { dirs, env } = await isolatedRun();
    let hidden;
    try {
      await writeGuidedState(dirs.config, loopbackSubscription(provider, PROFILE));
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        for (const view of VIEWS) {
          const ids = await viewCategories(program, view);
          assert.ok(ids.length > 0, `${view[0]} lists its categories`);
        }
        const before = await viewCategories(program, VIEWS[2]);
        hidden = before[0];
        await program.evaluate(() => document.querySelector("[data-manage-categories]").click());
        await program.waitFor(
          () => document.querySelector("dialog[open] [data-manage-list]") !== null,
        );
        await program.evaluate(
          (id) => document.querySelector(`[data-manage="${id}"][data-act="state"]`).click(),
          hidden,
        );
        await program.waitFor(
          (id) =>
            document
              .querySelector(`[data-manage="${id}"][data-act="state"]`)
              ?.getAttribute("data-state") === "hidden",
          hidden,
        );
        await program.evaluate(() =>
          document
            .querySelector("dialog[open]")
            .dispatchEvent(new Event("cancel", { cancelable: true })),
        );
        const after = await program.waitFor((id) => {
          if (document.querySelector("dialog[open]")) return null;
          const ids = [...document.querySelectorAll("[data-category-panel] [data-category]")].map(
            (e) => e.getAttribute("data-category"),
          );
          return ids.includes(id) ? null : ids;
        }, hidden);
        assert.ok(after.length > 0);
      });
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        const ids = await viewCategories(program, VIEWS[2]);
        assert.ok(!ids.includes(hidden), `category ${hidden} stays hidden after a restart`);
      });
    } finally {
      await rm(dirs.root, { recursive: true, force: true });
    }
  },
);
