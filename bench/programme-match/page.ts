// The bench page: title indexes over the provider's catalogue, matching, and a guide's day
// change, with the figures left on the window.
import { createElement } from "../../web/node_modules/react/index.js";
import { createRoot } from "../../web/node_modules/react-dom/client.js";
import { flushSync } from "../../web/node_modules/react-dom/index.js";
import { appStore } from "../../web/app/state/store";
import { setCatalogClientOptions } from "../../web/catalog/pipeline/clientOptions";
import { groupMovieVersionsInSlices } from "../../web/catalog/versionGroups";
import {
  normalizeCategories,
  normalizeStreams,
  parseSeriesCategories,
  parseSeriesList,
} from "../../web/catalog/xtream/lists";
import type { Movie } from "../../web/catalog/types";
import { filmTitleIndex, seriesTitleIndex } from "../../web/live/matching/titleIndex";
import { matchProgramme, type MatchFilters } from "../../web/live/matching/matchProgramme";
import { ProgrammeGuide } from "../../web/live/panel/ProgrammeGuide";

const target = window as unknown as {
  __matchBench?: string;
  __matchError?: string;
};
const lines: string[] = [];
const ms = (v: number) => `${v.toFixed(1)} ms`;

async function json(name: string): Promise<unknown[]> {
  const value: unknown = await (await fetch(`./${name}.json`)).json();
  return Array.isArray(value) ? value : [];
}

/** Runs a sliced build and measures the longest stretch between two of its pauses. */
async function timed<T>(build: (pause: () => Promise<void>) => Promise<T>) {
  let longest = 0;
  let sliceStart = performance.now();
  const pause = async () => {
    longest = Math.max(longest, performance.now() - sliceStart);
    await new Promise((r) => setTimeout(r, 0));
    sliceStart = performance.now();
  };
  const started = performance.now();
  const value = await build(pause);
  longest = Math.max(longest, performance.now() - sliceStart);
  return { value, total: performance.now() - started, longest };
}

const percentile = (values: number[], q: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
};

async function indexesAndMatching() {
  const films = normalizeStreams<Movie>(await json("get_vod_streams"));
  const filmCategories = normalizeCategories(await json("get_vod_categories"));
  const series = parseSeriesList(await json("get_series"));
  parseSeriesCategories(await json("get_series_categories"));
  lines.push(`lists: ${films.length} films, ${series.length} series`);

  // The catalogue worker hands the grouping over in the program; here it runs on the page.
  const grouping = await timed((pause) =>
    groupMovieVersionsInSlices(films, filmCategories, { pause }),
  );
  lines.push(
    `version grouping (worker's job in the program): ${ms(grouping.total)}, longest slice ${ms(grouping.longest)}`,
  );
  const filmIndex = await timed((pause) => filmTitleIndex(films, filmCategories, { pause }));
  const seriesIndex = await timed((pause) => seriesTitleIndex(series, { pause }));
  lines.push(
    `film index: ${ms(filmIndex.total)}, longest slice ${ms(filmIndex.longest)} (${filmIndex.value.exact.size} keys)`,
  );
  lines.push(
    `series index: ${ms(seriesIndex.total)}, longest slice ${ms(seriesIndex.longest)} (${seriesIndex.value.exact.size} keys)`,
  );
  lines.push(
    `both indexes: ${ms(filmIndex.total + seriesIndex.total)} (goal 1000 ms), longest task ${ms(Math.max(filmIndex.longest, seriesIndex.longest))} (goal 50 ms)`,
  );

  const everyone: MatchFilters = { allowed: () => true, preferred: () => true };
  const indexes = { films: filmIndex.value, series: seriesIndex.value };
  const titles: string[] = [];
  for (let i = 0; i < 1000; i++) {
    const f = films[(i * 7919) % films.length];
    const s = series[(i * 104_729) % series.length];
    titles.push(
      i % 4 === 0
        ? `Film : ${f.name}`
        : i % 4 === 1
          ? `${s.name} S0${i % 9}E1${i % 10}`
          : i % 4 === 2
            ? `Le journal de ${i} heures (R) (-12)`
            : `${f.name} (R, ${2000 + (i % 20)})`,
    );
  }
  const T0 = Math.floor(Date.now() / 1000);
  const times: number[] = [];
  let found = 0;
  for (let round = 0; round < 3; round++)
    for (const title of titles) {
      const started = performance.now();
      const match = matchProgramme(
        {
          title,
          description: "Un film de 1999 avec 120 minutes.",
          start_timestamp: T0,
          stop_timestamp: T0 + 6000,
        },
        indexes,
        everyone,
      );
      times.push(performance.now() - started);
      if (match && round === 0) found++;
    }
  lines.push(
    `matching one programme: p50 ${percentile(times, 0.5).toFixed(3)} ms, p95 ${percentile(times, 0.95).toFixed(3)} ms (goal 1 ms), max ${Math.max(...times).toFixed(3)} ms; ${found}/1000 matched`,
  );
}

const nextFrame = () => new Promise<number>((r) => requestAnimationFrame(r));

async function dayChanges() {
  const now = Math.floor(Date.now() / 1000);
  const from = now - 10 * 86_400;
  const step = Math.floor((14 * 86_400) / 1000);
  const listing = Array.from({ length: 1000 }, (_, i) => ({
    id: String(i),
    title: `Programme ${i}`,
    description: `About programme ${i}, a description that runs over more than one line of the guide.`,
    start_timestamp: from + i * step,
    stop_timestamp: from + (i + 1) * step,
    has_archive: from + (i + 1) * step < now ? 1 : 0,
  }));
  setCatalogClientOptions({
    fetch: async (url) => {
      const action = new URL(url).searchParams.get("action");
      const body =
        action === "get_simple_data_table"
          ? { epg_listings: listing }
          : {
              epg_listings: listing.filter((p) => p.stop_timestamp > now).slice(0, 10),
            };
      return new Response(JSON.stringify(body), {
        headers: { "content-type": "application/json" },
      });
    },
  });
  appStore.setState({
    source: "xtream",
    locale: "en",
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
    liveStreams: [{ stream_id: 1, name: "Bench", tv_archive: 1, tv_archive_duration: 14 }],
  });
  const host = document.createElement("div");
  host.style.cssText = "height:900px;overflow:auto";
  document.body.append(host);
  const root = createRoot(host);
  const guide = {
    onLive() {},
    onFavorite() {},
    onLeave() {},
    onPlayRecording() {},
    onRestart() {},
  };
  flushSync(() => root.render(createElement(ProgrammeGuide, { channelId: 1, guide })));
  const bar = () => host.querySelector<HTMLElement>("[data-epg-day]")!;
  const key = (k: string) =>
    bar().dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }));
  key("ArrowLeft");
  while (host.querySelectorAll("[data-epg-item]").length < 10) await nextFrame();

  const idle: number[] = [];
  let previous = await nextFrame();
  for (let i = 0; i < 20; i++) {
    const at = await nextFrame();
    idle.push(at - previous);
    previous = at;
  }
  lines.push(`idle frames of this page: p95 ${ms(percentile(idle, 0.95))}`);
  const tasks: number[] = [];
  const frames: number[] = [];
  let late = 0;
  let last = await nextFrame();
  for (let i = 0; i < 40; i++) {
    const direction = i % 16 < 8 ? "ArrowLeft" : "ArrowRight";
    const before = bar().getAttribute("data-day-offset");
    const started = performance.now();
    key(direction);
    tasks.push(performance.now() - started);
    const at = await nextFrame();
    frames.push(at - last);
    last = at;
    if (bar().getAttribute("data-day-offset") === before) late++;
  }
  root.unmount();
  lines.push(
    `day change (1,000 programmes over 14 days): task p95 ${ms(percentile(tasks, 0.95))}, max ${ms(Math.max(...tasks))}; frames p95 ${ms(percentile(frames, 0.95))}, max ${ms(Math.max(...frames))} (goal 16 ms); ${late} changes not shown in the next frame`,
  );
}

setTimeout(() => {
  (async () => {
    await indexesAndMatching();
    await dayChanges();
    return lines.join("\n");
  })().then(
    (text) => (target.__matchBench = text),
    (error) => (target.__matchError = String(error?.stack ?? error)),
  );
}, 100);
