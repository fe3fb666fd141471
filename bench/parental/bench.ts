// The parental filters over whole catalogues: whether each of 150,000 films and 30,000
// series in 5,000 categories is adult (a first pass, then lookups), and the visible channels
// of 60,000 in 3,000 categories with a code set. Goals: at most 3 µs a title on the first
// pass, and at most 10 ms for the visible channels, the same list while nothing changes.
// Figures only, never a pass or fail.
// The screens read the central store, which the program assembles at its start.
import "../../web/app/state/store";
import type { AppData } from "../../web/app/state/store";
import type { Category, LiveStream, Movie, Series } from "../../web/catalog/types";
import { isAdultItem, visibleLiveStreams } from "../../web/household/parentalFilter";

export interface ParentalFigures {
  titles: number;
  pathological: number;
  /** Microseconds a title, first pass and lookups, per round. */
  firstPassUs: number[];
  lookupUs: number[];
  adult: number;
  channels: number;
  visibleMs: number[];
  againMs: number[];
  sameList: boolean;
  visible: number;
}

const WORDS = [
  "Le",
  "grand",
  "voyage",
  "Nuit",
  "Amour",
  "Retour",
  "Ombre",
  "Mission",
  "Ville",
  "Été",
];
const CATEGORY_WORDS = [
  "FR",
  "Cinéma",
  "Action",
  "Drame",
  "Sport",
  "Kids",
  "Docs",
  "UHD",
  "VOSTFR",
];

function word(i: number, list: readonly string[]): string {
  return list[(i * 7919) % list.length];
}

/** Names that make a careless pattern slow: long runs, many marks, huge texts. */
function pathologicalName(i: number): string {
  switch (i % 5) {
    case 0:
      return `18${" ".repeat(5_000)}x`;
    case 1:
      return "x".repeat(10_000) + "a";
    case 2:
      return "e\u0301".repeat(4_000);
    case 3:
      return "-18".repeat(3_000) + "h";
    default:
      return `${"young ".repeat(1_500)}adultes`;
  }
}

function categories(count: number, prefix: string): Category[] {
  return Array.from({ length: count }, (_, i) => ({
    category_id: `${prefix}${i}`,
    category_name:
      i % 97 === 0
        ? `XXX ${i}`
        : i % 89 === 0
          ? `FR | Adultes ${i}`
          : `${word(i, CATEGORY_WORDS)} | ${word(i + 3, CATEGORY_WORDS)} ${i}`,
  }));
}

function name(i: number, pathological: boolean): string {
  if (pathological) return pathologicalName(i);
  if (i % 500 === 0) return `Hot XXX ${i}`;
  return `${word(i, WORDS)} ${word(i + 1, WORDS)} ${word(i + 2, WORDS)} (${1960 + (i % 60)}) ${i}`;
}

const PATHOLOGICAL_EVERY = 1_000;

function makeCatalogue(films: number, series: number, categoryCount: number) {
  const movieCategories = categories(categoryCount, "m");
  const seriesCategories = categories(categoryCount, "s");
  const movies: Movie[] = Array.from({ length: films }, (_, i) => ({
    stream_id: i + 1,
    name: name(i, i % PATHOLOGICAL_EVERY === 7),
    category_id: `m${i % categoryCount}`,
  }));
  const shows: Series[] = Array.from({ length: series }, (_, i) => ({
    num: i + 1,
    series_id: i + 1,
    name: name(i, i % PATHOLOGICAL_EVERY === 7),
    category_id: `s${i % categoryCount}`,
  }));
  return { movieCategories, seriesCategories, movies, shows };
}

function liveState(channels: number, categoryCount: number) {
  const liveCategories = categories(categoryCount, "");
  const states: Record<string, "shown" | "hidden" | "locked"> = {};
  for (let i = 0; i < categoryCount; i += 13) states[String(i)] = i % 2 ? "hidden" : "locked";
  const liveStreams: LiveStream[] = Array.from({ length: channels }, (_, i) => ({
    stream_id: i + 1,
    name: `Chaîne ${i}`,
    category_id: String(i % categoryCount),
  }));
  const state = {
    source: "m3u",
    profiles: [],
    activeProfileId: null,
    categoryPrefs: { "m3u|live": { states, order: [], at: 1 } },
    parentalPin: { hash: "ab".repeat(32), at: 1 },
    viewers: [{ id: "main", name: "", color: 0, kids: false, at: 0 }],
    activeViewerId: "main",
    liveCategories,
    movieCategories: [],
    seriesCategories: [],
    liveStreams,
  } as unknown as AppData;
  return state;
}

const now = () => performance.now();

export function runParentalBench(rounds = 3): ParentalFigures {
  const films = 150_000;
  const series = 30_000;
  const figures: ParentalFigures = {
    titles: films + series,
    pathological: 0,
    firstPassUs: [],
    lookupUs: [],
    adult: 0,
    channels: 60_000,
    visibleMs: [],
    againMs: [],
    sameList: true,
    visible: 0,
  };
  for (let round = 0; round < rounds; round++) {
    // Fresh records each round, so nothing is remembered from the round before.
    const { movieCategories, seriesCategories, movies, shows } = makeCatalogue(
      films,
      series,
      5_000,
    );
    figures.pathological = movies.filter((m) => m.name.length > 1_000).length * 2;
    const state = { movieCategories, seriesCategories, movies, series: shows };
    const pass = () => {
      let adult = 0;
      for (const film of movies) if (isAdultItem("movies", film, state)) adult++;
      for (const show of shows) if (isAdultItem("series", show, state)) adult++;
      return adult;
    };
    let start = now();
    figures.adult = pass();
    figures.firstPassUs.push(((now() - start) * 1000) / figures.titles);
    start = now();
    pass();
    figures.lookupUs.push(((now() - start) * 1000) / figures.titles);

    const live = liveState(figures.channels, 3_000);
    start = now();
    const list = visibleLiveStreams(live, false);
    figures.visibleMs.push(now() - start);
    start = now();
    const again = visibleLiveStreams(live, false);
    figures.againMs.push(now() - start);
    figures.sameList &&= again === list;
    figures.visible = list.length;
  }
  return figures;
}

const fmt = (values: number[], digits: number) => values.map((v) => v.toFixed(digits)).join(" / ");

export function formatParental(f: ParentalFigures): string {
  const best = (values: number[]) => Math.min(...values);
  return [
    `  isAdultItem over ${f.titles.toLocaleString("en")} titles (${f.pathological} pathological), ${f.adult} adult`,
    `    first pass µs/title: ${fmt(f.firstPassUs, 2)}  goal ≤ 3: ${best(f.firstPassUs) <= 3 ? "met" : "NOT met"}`,
    `    lookups µs/title:    ${fmt(f.lookupUs, 3)}`,
    `  visibleLiveStreams over ${f.channels.toLocaleString("en")} channels, 3,000 categories, code set: ${f.visible.toLocaleString("en")} visible`,
    `    first call ms: ${fmt(f.visibleMs, 2)}  goal ≤ 10: ${best(f.visibleMs) <= 10 ? "met" : "NOT met"}`,
    `    unchanged inputs ms: ${fmt(f.againMs, 3)}, same list: ${f.sameList ? "yes" : "NO"}`,
  ].join("\n");
}
