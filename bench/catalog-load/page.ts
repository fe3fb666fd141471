// The benchmark page: the program's own catalogue loading (saved copies first, then the
// three kinds at once, or for comparison one after the other) against the loopback provider,
// behind the same origin.
// A fake program keeps the saved copies in memory, so that a "restart" can show them.
import { loadEveryKind } from "../../web/app/root/useCatalogLoading";
import { loadCatalog } from "../../web/catalog/pipeline/loadCatalog";
import { preloadSavedCatalog } from "../../web/catalog/pipeline/preloadSavedCatalog";
import { installBenchShell } from "./benchShell";
import { appStore } from "../../web/app/state/store";
import { resetAppStore } from "../../web/foundation/state/testing/resetStore";
import { SAVE_DELAY_MS } from "../../web/catalog/pipeline/savedWrites";
import { setCatalogClientOptions } from "../../web/catalog/pipeline/clientOptions";
import { catalogLoadStore } from "../../web/catalog/pipeline/catalogLoadStore";
import { resetCatalogLoads } from "../../web/catalog/pipeline/pipelineState";
import { watchCatalogSources } from "../../web/catalog/pipeline/watchCatalogSources";

type Kind = "live" | "movies" | "series";
const KINDS: Kind[] = ["live", "movies", "series"];

let longest = 0;
let runStart = 0;
/** Each kind's load phase, to tell in which one a long task fell. */
const phases = () =>
  KINDS.map((k) => {
    const s = catalogLoadStore.getState()[k];
    return `${k}:${s.loading ? s.transfer.phase : "idle"}/${lengthOf(k)}`;
  }).join(" ");
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) {
    longest = Math.max(longest, entry.duration);
    if (entry.duration > 50)
      console.log(
        `long task ${Math.round(entry.duration)} ms at +${Math.round(entry.startTime - runStart)} (${phases()})`,
      );
  }
}).observe({ type: "longtask", buffered: true });

let heapPeak = 0;
const memory = () => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory;
setInterval(() => {
  heapPeak = Math.max(heapPeak, memory()?.usedJSHeapSize ?? 0);
}, 20);

const shell = installBenchShell();
// The program's own HTTP path, through the shell above.
setCatalogClientOptions({ limits: { long: 600_000 } });
let stopWatching = watchCatalogSources();

const lengthOf = (kind: Kind) => {
  const s = appStore.getState();
  return (kind === "live" ? s.liveStreams : kind === "movies" ? s.movies : s.series).length;
};

/** One start of the page: the times at which each kind reached the state. */
/** One kind after the other, instead of the program's all at once. */
async function loadOneByOne() {
  await Promise.all(KINDS.map((kind) => preloadSavedCatalog(kind)));
  for (const kind of KINDS) await loadCatalog(kind);
}

/** A restart keeps the saved copies and does not wait for downloads (the provider is silent). */
async function start(
  label: string,
  expected: Record<Kind, number>,
  restart: boolean,
  atOnce: boolean,
) {
  // A new page: nothing in state, nothing known; the store files stay. Not watching meanwhile,
  // or the emptied subscription list would count as a removal and clear the copies.
  stopWatching();
  resetCatalogLoads();
  resetAppStore();
  stopWatching = watchCatalogSources();
  if (!restart) shell.files.clear();
  longest = 0;
  heapPeak = 0;
  await new Promise((r) => setTimeout(r, 200));

  const id = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
  appStore.getState().setProfiles([
    {
      id,
      name: "bench",
      baseUrl: location.origin,
      username: "bench",
      password: "Xq7-bench-9",
      createdAt: 1,
    },
  ]);
  const t0 = performance.now();
  runStart = t0;
  console.log(`${label} starts at ${Math.round(t0)}`);
  const at: Partial<Record<Kind, number>> = {};
  const all = new Promise<void>((resolve) => {
    const check = () => {
      for (const kind of KINDS)
        if (at[kind] === undefined && lengthOf(kind) >= expected[kind]) {
          at[kind] = performance.now() - t0;
          console.log(`${label}: ${kind} in state after ${Math.round(at[kind])} ms`);
        }
      if (KINDS.every((k) => at[k] !== undefined)) {
        stop();
        resolve();
      }
    };
    const stop = appStore.subscribe(check);
  });
  appStore.getState().setActiveProfile(id);
  const load = atOnce ? loadEveryKind() : loadOneByOne();
  await all;
  const inState = performance.now() - t0;
  if (!restart) {
    await load;
    // Let the delayed copies be written before the next start.
    await new Promise((r) => setTimeout(r, SAVE_DELAY_MS + 500));
    const written = () => KINDS.every((k) => shell.files.has(`catalog-${id}-${k}.json`));
    for (let i = 0; i < 600 && !written(); i++) await new Promise((r) => setTimeout(r, 100));
  }
  return {
    label,
    live: Math.round(at.live!),
    movies: Math.round(at.movies!),
    series: Math.round(at.series!),
    all: Math.round(inState),
    longestTask: Math.round(longest),
    heapPeakMB: Math.round(heapPeak / 1_048_576),
  };
}

Object.assign(window, { catalogLoadBench: { start } });
document.body.dataset.ready = "true";
