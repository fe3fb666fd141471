// Runs in the program's page: channel up and down, typed numbers, the last channel and resume
// saving at their caps, each timed on the interface thread up to its state write.
import { appStore } from "../../web/app/state/store";
import { toChannelRows } from "../../web/catalog/channelRows";
import type { Category, LiveStream } from "../../web/catalog/types";
import { categoryPrefsKey } from "../../web/household/categoryPrefs";
import { startLiveChannel } from "../../web/player/startLiveChannel";
import { channelByNumber, playLastChannel, zapChannel } from "../../web/player/zapping";

const QUALITIES = ["FHD", "HD", "SD"];
const PER_CATEGORY = 30;
const ROUNDS = 300;

function catalogue(count: number) {
  const categories: Category[] = [];
  const streams: LiveStream[] = [];
  for (let i = 0; i < count; i++) {
    const category = String(1 + Math.floor(i / PER_CATEGORY));
    if (i % PER_CATEGORY === 0)
      categories.push({
        category_id: category,
        category_name: `FR | Bouquet ${category}`,
      });
    const group = Math.floor(i / QUALITIES.length);
    streams.push({
      stream_id: 100_000 + i,
      num: i + 1,
      name: `Chaîne ${group} ${QUALITIES[i % QUALITIES.length]}`,
      category_id: category,
    });
  }
  return { categories, streams };
}

interface Figures {
  meanMs: number;
  firstMs: number;
  medianMs: number;
  p95Ms: number;
  maxMs: number;
}

function figures(times: number[]): Figures {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {
    meanMs: times.reduce((sum, t) => sum + t, 0) / times.length,
    firstMs: times[0],
    medianMs: at(0.5),
    p95Ms: at(0.95),
    maxMs: sorted[sorted.length - 1],
  };
}

/** Times `call` ROUNDS times, a second of page clock apart so the start throttle lets each through. */
function timed(call: (round: number) => unknown): Figures {
  const realNow = Date.now;
  let clock = realNow.call(Date);
  Date.now = () => clock;
  const times: number[] = [];
  try {
    for (let round = 0; round < ROUNDS; round++) {
      clock += 1001;
      const began = performance.now();
      call(round);
      times.push(performance.now() - began);
    }
  } finally {
    Date.now = realNow;
  }
  return figures(times);
}

export function runZappingBench(count: number): Record<string, Figures> {
  const { categories, streams } = catalogue(count);
  appStore.setState({
    source: "xtream",
    profiles: [
      {
        id: "b",
        name: "Bench",
        baseUrl: "http://127.0.0.1:9",
        username: "u",
        password: "p",
        createdAt: 1,
      },
    ],
    activeProfileId: "b",
    groupQualities: true,
    liveCategories: categories,
    // One locked category, so every step asks the viewer's set.
    parentalPin: { hash: "a".repeat(64), at: 1 },
  });
  appStore.getState().setCategoryPrefs(categoryPrefsKey("live"), {
    states: { "2": "locked" },
    order: [],
    at: 1,
  });
  appStore.getState().setLiveStreams(streams);
  const rows = toChannelRows(streams, appStore.getState());
  startLiveChannel(rows[0], { list: rows });
  const out: Record<string, Figures> = {};
  out.zapChannel = timed((round) => zapChannel(round % 7 === 6 ? -1 : 1));
  out.channelByNumber = timed((round) => {
    const found = channelByNumber(1 + ((round * 7919) % count));
    if (found) startLiveChannel(found, { zapping: true });
  });
  out.playLastChannel = timed(() => playLastChannel({ preview: false }));

  const resumePositions: Record<string, { time: number; duration: number; at: number }> = {};
  for (let i = 0; i < 200; i++)
    resumePositions[`b:movie:${i}`] = { time: 600, duration: 5400, at: i };
  const watched: Record<string, number> = {};
  for (let i = 0; i < 2000; i++) watched[`b:movie:w${i}`] = i;
  appStore.setState({ resumePositions, watched });
  out["saveResumePosition, a position"] = timed((round) =>
    appStore.getState().saveResumePosition(`b:movie:n${round}`, 600, 5400),
  );
  out["saveResumePosition, a finish"] = timed((round) =>
    appStore.getState().saveResumePosition(`b:movie:f${round}`, 5390, 5400),
  );
  return out;
}

(globalThis as unknown as { __zappingBench: typeof runZappingBench }).__zappingBench =
  runZappingBench;
