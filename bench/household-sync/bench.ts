// The sync engine on the largest household of the records bench, with a catalogue of 60,000
// channels, 150,000 films and 30,000 series loaded: the first push, a second device's first
// pull and an idle pass, against the loopback household service. Goals on 2 cores: push and
// pull within 15 s each, an idle pass within 50 ms of page-thread time, no task over 50 ms, and
// pulled items never recomputing the derived lists one by one. Figures only.
import { appStore } from "../../web/app/state/store";
import { requestSync } from "../../web/household/engine/syncPass";
import { ensureHousehold, joinHousehold } from "../../web/household/engine/householdOperations";
import { syncTransport } from "../../web/household/sync/syncApi";
import { initialSyncState, syncStore } from "../../web/household/syncStore";
import { largestHousehold } from "../sync-records/bench";

export interface HouseholdSyncFigure {
  name: string;
  wallMs: number;
  /** Time the page's thread was busy, from the gaps of a 4 ms timer. */
  threadMs: number;
  longestTaskMs: number;
  /** Times the filtered lists were computed again. */
  derivations: number;
}

function catalogue() {
  const liveStreams = Array.from({ length: 60_000 }, (_, i) => ({
    stream_id: i,
    num: i,
    name: `Channel ${i}`,
    category_id: String(i % 200),
  }));
  const movies = Array.from({ length: 150_000 }, (_, i) => ({
    stream_id: i,
    num: i,
    name: `Film ${i}`,
    category_id: String(i % 300),
  }));
  const series = Array.from({ length: 30_000 }, (_, i) => ({
    series_id: i,
    num: i,
    name: `Series ${i}`,
    category_id: String(i % 100),
  }));
  return {
    liveStreams,
    movies,
    series,
    selectedCategoryId: "1",
    selectedMovieCategoryId: "1",
    selectedSeriesCategoryId: "1",
  };
}

/** Puts the catalogue in the state as its loads do, its selected lists derived with it. */
function land(loaded: ReturnType<typeof catalogue>): void {
  const { liveStreams, movies, series, ...selections } = loaded;
  appStore.setState(selections);
  const state = appStore.getState();
  state.setLiveStreams(liveStreams);
  state.setMovies(movies);
  state.setSeries(series);
}

/** Waits until the page has been quiet for a second (at most 30 s): in the program the
 * interface answers the catalogue and the pulled records with work of its own, which is not
 * the pass's. */
async function quiet(): Promise<void> {
  const until = performance.now() + 30_000;
  await new Promise<void>((resolve) => {
    let last = performance.now();
    let calm = last;
    const tick = setInterval(() => {
      const now = performance.now();
      if (now - last > 8) calm = now;
      last = now;
      if (now - calm < 1000 && now < until) return;
      clearInterval(tick);
      resolve();
    }, 4);
  });
}

async function measure(name: string, work: () => Promise<unknown>): Promise<HouseholdSyncFigure> {
  await quiet();
  let derivations = 0;
  const unsubscribe = appStore.subscribe((state, previous) => {
    if (
      state.filteredMovies !== previous.filteredMovies ||
      state.filteredSeries !== previous.filteredSeries ||
      state.filteredStreams !== previous.filteredStreams
    )
      derivations++;
  });
  let last = performance.now();
  let longest = 0;
  let busy = 0;
  const tick = setInterval(() => {
    const now = performance.now();
    const gap = now - last;
    longest = Math.max(longest, gap);
    busy += Math.max(0, gap - 4);
    last = now;
  }, 4);
  const start = performance.now();
  try {
    await work();
  } finally {
    clearInterval(tick);
    unsubscribe();
  }
  const end = performance.now();
  busy += Math.max(0, end - last - 4);
  return {
    name,
    wallMs: end - start,
    threadMs: busy,
    longestTaskMs: Math.max(longest, end - last),
    derivations,
  };
}

export async function runHouseholdSyncBench(base: string): Promise<HouseholdSyncFigure[]> {
  syncTransport.base = () => base;
  const figures: HouseholdSyncFigure[] = [];
  const loaded = catalogue();
  appStore.setState(largestHousehold());
  land(loaded);
  const { secret } = await ensureHousehold();
  figures.push(await measure("first push", () => requestSync()));
  figures.push(await measure("idle pass", () => requestSync()));

  // The second device: the same catalogue, none of the household's records yet.
  syncStore.setState(initialSyncState(), true);
  appStore.setState(appStore.getInitialState(), true);
  land(loaded);
  figures.push(await measure("second device's first pull", () => joinHousehold(secret)));
  figures.push(await measure("idle pass there", () => requestSync()));
  if (syncStore.getState().error) throw new Error("a pass failed");
  return figures;
}

export function formatHouseholdSync(figures: HouseholdSyncFigure[]): string {
  return figures
    .map(
      (f) =>
        `  ${f.name}: ${f.wallMs.toFixed(0)} ms wall, ${f.threadMs.toFixed(0)} ms page thread` +
        `${f.name.startsWith("idle") ? " (goal ≤ 50)" : ""}, longest task ` +
        `${f.longestTaskMs.toFixed(0)} ms (goal ≤ 50), ${f.derivations} list derivations`,
    )
    .join("\n");
}
