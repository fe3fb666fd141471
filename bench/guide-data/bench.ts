// Programme guide data: normalising listings, one prefetch pass against the loopback
// provider, and storing guides into the central state. Figures only, never a pass or fail.
// Goals: a 7-day listing of 700 programmes in 5 ms; 30 channels in `epgData` within 1.5 s of
// the list changing (the 500 ms wait included) while the provider answers after 80 ms.
import { startProvider } from "../../tools/provider/index.js";
import { appStore } from "../../web/app/state/store";
import { setCatalogClientOptions } from "../../web/catalog/pipeline/clientOptions";
import { parseEpgListings } from "../../web/catalog/xtream/guide";
import type { EpgData } from "../../web/catalog/types";
import {
  guideFetchedAt,
  PREFETCH_DELAY_MS,
  prefetchGuides,
} from "../../web/catalog/guide/prefetch";

const b64 = (s: string) => Buffer.from(s, "utf8").toString("base64");
const TITLES = [
  "Journal de 20h",
  "Météo",
  "Film : Le Grand Voyage (1998) [HD]",
  "Série : Les Voisins S02E05",
  "Новости",
];

/** A listing as panels send it: base64 texts, times as text, sometimes end_timestamp. */
function listing(count: number, from = 1_700_000_000): Record<string, unknown>[] {
  const out: Record<string, unknown>[] = [];
  let t = from;
  for (let i = 0; i < count; i++) {
    const length = 300 + ((i * 7919) % 36) * 300;
    const title = TITLES[i % TITLES.length];
    const entry: Record<string, unknown> = {
      id: String(1_000_000 + i),
      epg_id: "12",
      title: b64(title),
      lang: "",
      description: b64(`${title} — programme ${i}, une émission de ${1990 + (i % 30)}.`),
      start_timestamp: String(t),
      has_archive: i % 3 === 0 ? 1 : "0",
    };
    if (i % 2) entry.end_timestamp = String(t + length);
    else entry.stop_timestamp = String(t + length);
    out.push(entry);
    t += length;
  }
  return out;
}

function median(values: number[]): number {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeRounds(rounds: number, run: () => unknown): number[] {
  const out: number[] = [];
  for (let r = 0; r < rounds; r++) {
    const start = performance.now();
    run();
    out.push(performance.now() - start);
  }
  return out;
}

const ms = (n: number) => `${n.toFixed(2)} ms`;

function normalising(): string[] {
  const week = listing(700);
  const huge = listing(100_000);
  // Warm the decoder and the engine's paths first.
  for (let i = 0; i < 20; i++) parseEpgListings(week);
  const weekRounds = timeRounds(50, () => parseEpgListings(week));
  const hugeRounds = timeRounds(5, () => parseEpgListings(huge));
  return [
    `normalise 700 programmes (7 days): median ${ms(median(weekRounds))}, worst ${ms(Math.max(...weekRounds))} (goal ≤ 5 ms)`,
    `normalise 100,000 entries: median ${ms(median(hugeRounds))}, per entry ${((median(hugeRounds) * 1000) / 100_000).toFixed(2)} µs`,
  ];
}

async function prefetchPass(): Promise<string[]> {
  const provider = await startProvider({
    live: 60,
    movies: 20,
    series: 5,
    faults: "delay=80,action=get_short_epg",
  });
  try {
    const subscription = {
      id: "bench",
      name: "bench",
      baseUrl: provider.url,
      username: provider.username,
      password: provider.password,
      createdAt: 1,
    };
    setCatalogClientOptions({ fetch: globalThis.fetch });
    appStore.getState().setProfiles([subscription]);
    appStore.getState().setActiveProfile("bench");
    const out: string[] = [];
    for (let round = 0; round < 3; round++) {
      guideFetchedAt.clear();
      appStore.setState({ epgData: {} });
      const ids = Array.from({ length: 30 }, (_, i) => String(round * 10 + i + 1));
      const start = performance.now();
      // What the hook does once the list on screen changes: wait, then one pass.
      await new Promise((resolve) => setTimeout(resolve, PREFETCH_DELAY_MS));
      await prefetchGuides(subscription, ids, new AbortController().signal);
      const held = ids.filter((id) => appStore.getState().epgData[id]).length;
      out.push(
        `prefetch 30 channels, provider answering after 80 ms: ${held}/30 in epgData after ${ms(performance.now() - start)} (goal ≤ 1500 ms)`,
      );
    }
    return out;
  } finally {
    await provider.close();
  }
}

function storing(): string[] {
  const guide = (id: string): EpgData => ({
    channel_id: id,
    events: parseEpgListings(listing(10, 1_700_000_000 + Number(id) * 60)),
  });
  const out: string[] = [];
  for (const held of [1_000, 10_000, 60_000]) {
    const map: Record<string, EpgData> = {};
    const sample = guide("1");
    for (let i = 0; i < held; i++)
      map[String(i + 1)] = { channel_id: String(i + 1), events: sample.events };
    appStore.setState({ epgData: map });
    let next = held;
    const rounds = timeRounds(20, () => appStore.getState().setEpgData(String(++next), sample));
    out.push(
      `store one guide with ${held.toLocaleString("en")} held: median ${ms(median(rounds))}`,
    );
  }
  return out;
}

async function heapWith60000(): Promise<string> {
  const gc = (globalThis as { gc?: () => void }).gc;
  appStore.setState({ epgData: {} });
  gc?.();
  const before = process.memoryUsage().heapUsed;
  const map: Record<string, EpgData> = {};
  for (let i = 0; i < 60_000; i++) {
    const id = String(i + 1);
    map[id] = {
      channel_id: id,
      events: parseEpgListings(listing(10, 1_700_000_000 + i * 60)),
    };
  }
  appStore.setState({ epgData: map });
  gc?.();
  const after = process.memoryUsage().heapUsed;
  return `heap with 60,000 guides of 10 programmes held: ${((after - before) / 1048576).toFixed(1)} MB${gc ? "" : " (without gc; run node with --expose-gc)"}`;
}

export async function runGuideDataBench(): Promise<string> {
  const lines = [...normalising(), ...(await prefetchPass()), ...storing(), await heapWith60000()];
  return lines.join("\n");
}
