// Versions while playing over whole catalogues: `playingVersions` for a film among 150,000
// films and for an episode among 30,000 series, first computation and memo hit; and the
// Android layout loop's work per 250 ms tick while nothing moves. Goals: a first computation
// under 20 ms, a memo hit under 0.1 ms, no "set_layout" while the layout is unchanged.
// Figures only, never a pass or fail.
import { setPlayer } from "../../web/app/state/actions";
import { appStore } from "../../web/app/state/store";
import type { Category, Movie, Series } from "../../web/catalog/types";
import { groupMovieVersions, groupSeriesVersions } from "../../web/catalog/versionGroups";
import { NativeSession } from "../../web/player/native/nativeSession";
import { installFakePlugin } from "../../web/player/testing/fakePlugin";
import { playingVersions, resetPlayingVersions } from "../../web/library/versions/playingVersions";

const TAGS = ["4K VF", "1080p VF", "720p VF", "1080p VO", "VOSTFR", ""];
const ROUNDS = 5;
const HITS = 10_000;
const TICKS = 2_000;

function categories(count: number): Category[] {
  return Array.from({ length: count }, (_, i) => ({
    category_id: String(i + 1),
    category_name: `${i % 3 === 0 ? "FR|" : i % 3 === 1 ? "EN|" : "DE|"} Catégorie ${i}`,
    parent_id: 0,
  })) as Category[];
}

/** Titles come in groups of up to six versions. */
function title(i: number): string {
  const work = Math.floor(i / 6);
  return `Œuvre ${work} numéro ${work * 7} (${1950 + (work % 70)}) ${TAGS[i % 6]}`.trim();
}

const films = (n: number, cats: number): Movie[] =>
  Array.from(
    { length: n },
    (_, i) =>
      ({
        stream_id: i + 1,
        name: title(i),
        category_id: String((i % cats) + 1),
        container_extension: "mkv",
      }) as Movie,
  );

const seriesList = (n: number, cats: number): Series[] =>
  Array.from(
    { length: n },
    (_, i) =>
      ({
        series_id: i + 1,
        name: title(i),
        category_id: String((i % cats) + 1),
      }) as Series,
  );

const ms = (run: () => void) => {
  const t = performance.now();
  run();
  return performance.now() - t;
};

export interface VersionsFigures {
  filmGroupingMs: number;
  filmFirstMs: number[];
  filmHitUs: number;
  seriesGroupingMs: number;
  episodeFirstMs: number[];
  episodeHitUs: number;
  versions: [number, number];
  tickUs: number;
  layoutsSent: number;
}

function measure(kind: "film" | "episode"): {
  first: number[];
  hitUs: number;
  count: number;
} {
  const first: number[] = [];
  let count = 0;
  for (let r = 0; r < ROUNDS; r++) {
    resetPlayingVersions();
    // A new player record each round: the memo misses, the groups stay cached.
    const id = 6 * (1000 + r * 3000) + 1;
    if (kind === "film") setPlayer({ url: "u", title: "t", movieId: id });
    else
      setPlayer({
        url: "u",
        title: "t",
        seriesId: id,
        episodeId: 5,
        episodeSeason: 1,
        episodeNumber: 1,
      });
    first.push(ms(() => (count = playingVersions()?.versions.length ?? 0)));
  }
  const t = performance.now();
  for (let i = 0; i < HITS; i++) playingVersions();
  return { first, hitUs: ((performance.now() - t) * 1000) / HITS, count };
}

async function layoutTicks(): Promise<{ tickUs: number; layoutsSent: number }> {
  const plugin = installFakePlugin();
  const video = document.createElement("video");
  video.style.cssText = "position:fixed;inset:0;width:100vw;height:100vh";
  document.body.append(video);
  setPlayer({
    url: "http://a.test/movie/u/p/1.mkv",
    title: "t",
    movieId: 1,
    sessionId: "bench",
  });
  const session = new NativeSession("http://a.test/movie/u/p/1.mkv", "bench", {
    show: () => {},
    video: () => video,
  });
  session.start();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const before = plugin.calls("set_layout").length;
  const tick = (session as unknown as { updateLayout(): void }).updateLayout.bind(session);
  const t = performance.now();
  for (let i = 0; i < TICKS; i++) tick();
  const tickUs = ((performance.now() - t) * 1000) / TICKS;
  await new Promise((resolve) => setTimeout(resolve, 50));
  const layoutsSent = plugin.calls("set_layout").length - before;
  session.teardown();
  plugin.uninstall();
  video.remove();
  return { tickUs, layoutsSent };
}

export async function runVersionsBench(): Promise<VersionsFigures> {
  const movieCategories = categories(2_000);
  const seriesCategories = categories(1_000);
  const movies = films(150_000, movieCategories.length);
  const series = seriesList(30_000, seriesCategories.length);
  appStore.setState({
    locale: "fr",
    movies,
    movieCategories,
    series,
    seriesCategories,
  });
  const filmGroupingMs = ms(() => groupMovieVersions(movies, movieCategories));
  const seriesGroupingMs = ms(() => groupSeriesVersions(series, seriesCategories));
  const film = measure("film");
  const episode = measure("episode");
  return {
    filmGroupingMs,
    filmFirstMs: film.first,
    filmHitUs: film.hitUs,
    seriesGroupingMs,
    episodeFirstMs: episode.first,
    episodeHitUs: episode.hitUs,
    versions: [film.count, episode.count],
    ...(await layoutTicks()),
  };
}

const list = (values: number[]) => values.map((v) => v.toFixed(2)).join(" ");

export function formatVersions(f: VersionsFigures): string {
  return [
    `  film among 150,000: grouping once (the loader's) ${f.filmGroupingMs.toFixed(0)} ms; ` +
      `first computation ${list(f.filmFirstMs)} ms; memo hit ${f.filmHitUs.toFixed(3)} µs ` +
      `(${f.versions[0]} versions)`,
    `  episode among 30,000 series: grouping once ${f.seriesGroupingMs.toFixed(0)} ms; ` +
      `first computation ${list(f.episodeFirstMs)} ms; memo hit ${f.episodeHitUs.toFixed(3)} µs ` +
      `(${f.versions[1]} versions)`,
    `  layout tick while nothing moves: ${f.tickUs.toFixed(1)} µs; set_layout sent ${f.layoutsSent}`,
    "  goals: first < 20 ms, hit < 0.1 ms, no set_layout while unchanged",
  ].join("\n");
}
