// Times title parsing, version grouping and channel variant grouping over
// generated catalogues. Goal: 150,000 films grouped in under 1.5 s on one
// core, and the grouping runnable in slices of at most ~50 ms.

import type {
  CategoryShape,
  ChannelShape,
  MovieShape,
} from "../../web/catalog/catalogShapes";
import { groupChannelRows } from "../../web/catalog/channelRows";
import {
  channelGrouping,
  channelGroups,
} from "../../web/catalog/channelVariants";
import { parseTitle } from "../../web/catalog/titleTags";
import { runInSlices, type SteppedRun } from "../../web/catalog/slices";
import {
  groupMovieVersions,
  movieVersionGrouping,
} from "../../web/catalog/versionGroups";

function random(seed: number): () => number {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const rnd = random(42);
const pick = <T>(list: readonly T[]): T =>
  list[Math.floor(rnd() * list.length)];

const SYLLABLES = [
  "la",
  "mo",
  "ri",
  "ven",
  "tur",
  "é",
  "bel",
  "cor",
  "dan",
  "sé",
  "nu",
  "ti",
  "gra",
  "pho",
  "zen",
  "qu",
  "ar",
  "lin",
];
const WORDS = Array.from({ length: 4000 }, () => {
  const n = 1 + Math.floor(rnd() * 3);
  let w = "";
  for (let i = 0; i < n; i++) w += pick(SYLLABLES);
  return w[0].toUpperCase() + w.slice(1);
});
const SMALL = [
  "Le",
  "La",
  "Les",
  "The",
  "Of",
  "de",
  "du",
  "and",
  "2",
  "II",
  "3",
];

const VERSION_FORMS: ((t: string, y: number) => string)[] = [
  (t, y) => `FR - ${t} (${y}) [4K HDR]`,
  (t, y) => `${t} ${y} MULTI 1080p`,
  (t) => `|NF| ${t}`,
  (t, y) => `${t} (${y})`,
  (t) => `${t} FULL HD VF`,
  (t, y) => `[EN] ${t} (${y})`,
  (t) => `${t} (VOSTFR)`,
  (t, y) => `${t} - ${y}`,
  (t) => `VF HD - ${t}`,
  (t, y) => `${t} (${y}) WEB-DL HEVC`,
];

const CATEGORY_NAMES = [
  "FR| FILMS 4K",
  "FR| FILMS",
  "|FR| NOUVEAUTÉS",
  "VOSTFR",
  "|DE| FILME",
  "EN| MOVIES",
  "MULTI",
  "Cinéma français",
  "IT| FILM",
  "UK: Movies HD",
  "SVERIGE HD",
  "EX YU FILMOVI",
  "AFRIQUE",
  "NETFLIX",
  "Animation",
  "Documentaires",
];

function makeCategories(count: number): CategoryShape[] {
  return Array.from({ length: count }, (_, i) => ({
    category_id: String(i + 1),
    category_name: `${CATEGORY_NAMES[i % CATEGORY_NAMES.length]}${i >= CATEGORY_NAMES.length ? " " + i : ""}`,
  }));
}

function makeFilms(
  count: number,
  categories: readonly CategoryShape[],
): MovieShape[] {
  const films: MovieShape[] = [];
  let id = 1;
  while (films.length < count) {
    const words = 1 + Math.floor(rnd() * 4);
    const parts: string[] = [];
    for (let i = 0; i < words; i++)
      parts.push(i > 0 && rnd() < 0.2 ? pick(SMALL) : pick(WORDS));
    const title = parts.join(" ");
    const year = 1960 + Math.floor(rnd() * 66);
    const tmdb =
      rnd() < 0.4 ? String(1 + Math.floor(rnd() * 900_000)) : undefined;
    const versions = 1 + Math.floor(rnd() * 3);
    for (let v = 0; v < versions && films.length < count; v++) {
      const film: MovieShape = {
        stream_id: id++,
        name: pick(VERSION_FORMS)(title, year),
        category_id: pick(categories).category_id as string,
      };
      if (rnd() < 0.5) film.year = String(year);
      if (tmdb && rnd() < 0.8) film.tmdb = tmdb;
      films.push(film);
    }
  }
  return films;
}

function makeChannels(
  count: number,
  categories: readonly CategoryShape[],
): ChannelShape[] {
  const qualities = ["HD", "FHD", "4K", "SD", "FHD HEVC", "", "UHD", "H.265"];
  const channels: ChannelShape[] = [];
  let id = 1;
  while (channels.length < count) {
    const base = `${pick(WORDS)} ${rnd() < 0.5 ? pick(WORDS) : ""}`.trim();
    const prefix = rnd() < 0.4 ? "FR| " : "";
    const variants = 1 + Math.floor(rnd() * 4);
    const family = Math.floor(rnd() * (categories.length / 2)) * 2;
    for (let v = 0; v < variants && channels.length < count; v++) {
      const q = pick(qualities);
      channels.push({
        stream_id: id++,
        name: `${prefix}${base}${q ? " " + q : ""}`,
        category_id: categories[family + (v % 2)].category_id as string,
      });
    }
  }
  return channels;
}

function liveCategories(count: number): CategoryShape[] {
  const names = [
    "FRANCE",
    "SPORT",
    "CINEMA",
    "BELGIQUE",
    "SUISSE",
    "DEUTSCHLAND",
    "UK",
    "ITALIA",
    "INFO",
    "KIDS",
  ];
  const out: CategoryShape[] = [];
  for (let i = 0; out.length < count; i++) {
    const name = `${names[i % names.length]}${i >= names.length ? " " + i : ""}`;
    out.push({
      category_id: String(out.length + 1),
      category_name: `${name} HD`,
    });
    out.push({
      category_id: String(out.length + 1),
      category_name: `${name} FHD`,
    });
  }
  return out;
}

function time<T>(run: () => T): [T, number] {
  const start = performance.now();
  const value = run();
  return [value, performance.now() - start];
}

/** Runs a stepped computation with the default slices and measures each uninterrupted stretch. */
async function sliced<R>(run: SteppedRun<R>) {
  let longest = 0;
  let count = 0;
  let resumed = performance.now();
  const started = resumed;
  const close = () => {
    const took = performance.now() - resumed;
    if (process.env.SLICES) process.stdout.write(`${took.toFixed(0)} `);
    longest = Math.max(longest, took);
    count++;
  };
  await runInSlices(run, {
    pause: () => {
      close();
      return new Promise<void>((done) =>
        setImmediate(() => {
          resumed = performance.now();
          done();
        }),
      );
    },
  });
  close();
  return { longest, count, total: performance.now() - started };
}

const ms = (n: number) => `${n.toFixed(0).padStart(6)} ms`;
const rows: [string, string, string][] = [];
const report = (what: string, count: number, took: string) =>
  rows.push([what, count.toLocaleString("en"), took]);

async function filmBench(count: number) {
  const categories = makeCategories(120);
  const films = makeFilms(count, categories);
  const [, parse] = time(() => {
    for (const f of films) parseTitle(f.name, undefined);
  });
  report("title parsing", count, ms(parse));
  const [groups, grouped] = time(() => groupMovieVersions(films, categories));
  const keyed = new Set<object>();
  for (const g of groups.byId.values()) if (g.key !== null) keyed.add(g);
  report(
    `version grouping (${keyed.size.toLocaleString("en")} works)`,
    count,
    ms(grouped),
  );
  const again = films.slice();
  const [, regrouped] = time(() => groupMovieVersions(again, categories));
  report("version grouping, warm caches", count, ms(regrouped));

  const slices = await sliced(movieVersionGrouping(films.slice(), categories));
  report(
    `grouping in slices (${slices.count} slices, total ${slices.total.toFixed(0)} ms)`,
    count,
    `${ms(slices.longest)} longest`,
  );
  return grouped;
}

async function channelBench(count: number) {
  const categories = liveCategories(200);
  const channels = makeChannels(count, categories);
  const live = { liveStreams: channels, liveCategories: categories };
  const [groups, grouped] = time(() => channelGroups(channels, categories));
  report(
    `variant grouping (${groups.groups.size.toLocaleString("en")} channels)`,
    count,
    ms(grouped),
  );
  const [rowsOut, rowsTook] = time(() => groupChannelRows(channels, live));
  report(
    `channel rows (${rowsOut.length.toLocaleString("en")} rows)`,
    count,
    ms(rowsTook),
  );
  const fresh = channels.map((c) => ({ ...c }));
  const [, warm] = time(() => channelGroups(fresh, categories));
  report("variant grouping, warm name cache", count, ms(warm));
  const slices = await sliced(
    channelGrouping(
      channels.map((c) => ({ ...c })),
      categories,
    ),
  );
  report(
    `variant grouping in slices (${slices.count} slices, total ${slices.total.toFixed(0)} ms)`,
    count,
    `${ms(slices.longest)} longest`,
  );
}

await filmBench(50_000);
const big = await filmBench(150_000);
await channelBench(60_000);

const width = Math.max(...rows.map((r) => r[0].length));
console.log(`catalog-intel (Node ${process.version})`);
for (const [what, count, took] of rows)
  console.log(`  ${what.padEnd(width)}  ${count.padStart(8)}  ${took}`);
console.log(
  `  goal: 150,000 films grouped < 1500 ms: ${big < 1500 ? "met" : "NOT met"} (${big.toFixed(0)} ms)`,
);
