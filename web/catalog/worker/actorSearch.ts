// The person search over the cast lines of films and series: one line per title, matched
// on the folded name, in the worker or on the page alike.
import { runInSlices, type SliceOptions, type SteppedRun } from "../slices";
import type { Movie, Series } from "../types";
import { yearOf } from "../titleYears";

/** A person search: the name and one cast line per title ("m<id>" or "s<id>", a tab, the cast). */
export interface ActorJob {
  from: "actor";
  name: string;
  casts: string;
}

/** A title known outside the lists, with the cast its details gave. */
interface ExtraCast {
  kind: string;
  id: number | string;
  cast: string;
}

const BREAKS = /[\t\r\n]+/g;

function castLine(prefix: string, id: unknown, cast: unknown): string | undefined {
  if (typeof cast !== "string") return undefined;
  const text = cast.replace(BREAKS, " ").trim();
  return text ? `${prefix}${String(id)}\t${text}` : undefined;
}

const LINES_PER_BLOCK = 1024;

const filmLines = new WeakMap<readonly Movie[], string>();
const seriesLines = new WeakMap<readonly Series[], string>();

function linesRun<T>(
  cache: WeakMap<readonly T[], string>,
  list: readonly T[],
  line: (item: T) => string | undefined,
): SteppedRun<string> {
  // Joined a block at a time: one join of a whole catalogue's lines is a long task of its own.
  const blocks: string[] = [];
  let lines: string[] = [];
  let at = 0;
  const step = (count: number) => {
    if (cache.has(list)) return true;
    const end = Math.min(list.length, at + count);
    for (; at < end; at++) {
      const one = line(list[at]);
      if (one === undefined) continue;
      lines.push(one);
      if (lines.length < LINES_PER_BLOCK) continue;
      blocks.push(lines.join("\n"));
      lines = [];
    }
    return at >= list.length;
  };
  return {
    step,
    result() {
      let text = cache.get(list);
      if (text === undefined) {
        step(Infinity);
        if (lines.length > 0) blocks.push(lines.join("\n"));
        text = blocks.join("\n");
        cache.set(list, text);
      }
      return text;
    },
  };
}

const filmLine = (m: Movie) => castLine("m", m.stream_id, m.cast);
const seriesLine = (s: Series) => castLine("s", s.series_id, s.cast);

/** Makes the cast lines `actorSearchJob` reads a slice at a time, for a whole catalogue. */
export async function castLinesInSlices(
  films: readonly Movie[],
  series: readonly Series[],
  options?: SliceOptions,
): Promise<void> {
  await runInSlices(linesRun(filmLines, films, filmLine), options);
  await runInSlices(linesRun(seriesLines, series, seriesLine), options);
}

export function actorSearchJob(
  name: string,
  films: readonly Movie[],
  series: readonly Series[],
  extras: readonly ExtraCast[] = [],
): ActorJob {
  const parts = [
    linesRun(filmLines, films, filmLine).result(),
    linesRun(seriesLines, series, seriesLine).result(),
    extras
      .map((e) => castLine(e.kind === "movie" ? "m" : "s", e.id, e.cast))
      .filter((line): line is string => line !== undefined)
      .join("\n"),
  ];
  return { from: "actor", name, casts: parts.filter((p) => p !== "").join("\n") };
}

/** Compatibility form, no accents, lower case, words separated by single spaces. */
function foldName(text: string): string {
  return text
    .normalize("NFKD")
    .replace(/\p{M}+/gu, "")
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, " ")
    .trim();
}

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;
const SEPARATORS = /[,;/|\n]/;

/** The ids ("m<id>", "s<id>") whose cast names the person, in the order first found. */
export function matchActor(job: ActorJob): string[] {
  const folded = foldName(job.name);
  if (!folded) return [];
  const lastWord = folded.slice(folded.lastIndexOf(" ") + 1);
  const found = new Set<string>();
  for (const line of job.casts.split("\n")) {
    const tab = line.indexOf("\t");
    if (tab < 2) continue;
    const id = line.slice(0, tab);
    if (found.has(id)) continue;
    const cast = line.slice(tab + 1);
    // Most casts are plain ASCII: a quick look for the surname spares the splitting.
    if (PRINTABLE_ASCII.test(cast) && !cast.toLowerCase().includes(lastWord)) continue;
    for (const part of cast.split(SEPARATORS)) {
      const name = part.trim();
      if (name && foldName(name) === folded) {
        found.add(id);
        break;
      }
    }
  }
  return [...found];
}

const BRACKET_YEAR = /\(((?:19|20)\d\d)\)/;

function yearNumber(first: unknown, name: unknown): number {
  const own = first === undefined || first === null || first === "" ? undefined : first;
  const value = own ?? BRACKET_YEAR.exec(typeof name === "string" ? name : "")?.[1];
  const year = Number(value);
  return value === undefined || !Number.isFinite(year) ? 0 : year;
}

/** Gathers the found titles per year in one walk, so no sort of them all is needed after. */
function titlesByYearRun(
  ids: readonly string[],
  films: readonly Movie[],
  series: readonly Series[],
): SteppedRun<(Movie | Series)[]> {
  // The ids are taken in steps too: a person found in a whole catalogue has as many.
  const wanted = new Set<string>();
  let taken = 0;
  const total = ids.length === 0 ? 0 : films.length + series.length;
  const byYear = new Map<number, (Movie | Series)[]>();
  const add = (item: Movie | Series, year: number) => {
    const same = byYear.get(year);
    if (same) same.push(item);
    else byYear.set(year, [item]);
  };
  let at = 0;
  // Then the years' lists are copied out, newest first, as many titles a step as found.
  let years: number[] | null = null;
  let year = 0;
  let from = 0;
  const out: (Movie | Series)[] = [];
  const copy = (count: number) => {
    years ??= [...byYear.keys()].sort((a, b) => b - a);
    for (let left = count; year < years.length && left > 0;) {
      const same = byYear.get(years[year]) as (Movie | Series)[];
      const end = Math.min(same.length, from + left);
      for (let i = from; i < end; i++) out.push(same[i]);
      left -= end - from;
      from = end;
      if (from < same.length) break;
      year++;
      from = 0;
    }
    return year >= years.length;
  };
  const step = (count: number) => {
    if (taken < ids.length) {
      const end = Math.min(ids.length, taken + count);
      for (; taken < end; taken++) wanted.add(ids[taken]);
      return false;
    }
    if (at >= total) return copy(count);
    const end = Math.min(total, at + count);
    for (; at < end; at++) {
      if (at < films.length) {
        const film = films[at];
        if (wanted.has(`m${film.stream_id}`)) add(film, yearNumber(film.year, film.name));
      } else {
        const show = series[at - films.length];
        if (wanted.has(`s${show.series_id}`))
          add(show, yearNumber(yearOf(show.releaseDate), show.name));
      }
    }
    return false;
  };
  return {
    step,
    result() {
      while (!step(Infinity));
      return out;
    },
  };
}

/** The found films, then the found series, newest year first (list order among equals). */
export function actorTitlesByYear(
  ids: readonly string[],
  films: readonly Movie[],
  series: readonly Series[],
): (Movie | Series)[] {
  return titlesByYearRun(ids, films, series).result();
}

/** `actorTitlesByYear` a slice at a time, for a person found in a whole catalogue. */
export function actorTitlesByYearInSlices(
  ids: readonly string[],
  films: readonly Movie[],
  series: readonly Series[],
  options?: SliceOptions,
): Promise<(Movie | Series)[]> {
  return runInSlices(titlesByYearRun(ids, films, series), options);
}
