// The person search over the cast lines of films and series: one line per title, matched
// on the folded name, in the worker or on the page alike.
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

const filmLines = new WeakMap<readonly Movie[], string>();
const seriesLines = new WeakMap<readonly Series[], string>();

function linesOf<T>(
  cache: WeakMap<readonly T[], string>,
  list: readonly T[],
  line: (item: T) => string | undefined,
): string {
  let text = cache.get(list);
  if (text === undefined) {
    const lines: string[] = [];
    for (const item of list) {
      const one = line(item);
      if (one !== undefined) lines.push(one);
    }
    text = lines.join("\n");
    cache.set(list, text);
  }
  return text;
}

export function actorSearchJob(
  name: string,
  films: readonly Movie[],
  series: readonly Series[],
  extras: readonly ExtraCast[] = [],
): ActorJob {
  const parts = [
    linesOf(filmLines, films, (m) => castLine("m", m.stream_id, m.cast)),
    linesOf(seriesLines, series, (s) => castLine("s", s.series_id, s.cast)),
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

/** The found films, then the found series, newest year first (list order among equals). */
export function actorTitlesByYear(
  ids: readonly string[],
  films: readonly Movie[],
  series: readonly Series[],
): (Movie | Series)[] {
  if (ids.length === 0) return [];
  const wanted = new Set(ids);
  const titles: { item: Movie | Series; year: number }[] = [];
  for (const film of films)
    if (wanted.has(`m${film.stream_id}`))
      titles.push({ item: film, year: yearNumber(film.year, film.name) });
  for (const show of series)
    if (wanted.has(`s${show.series_id}`))
      titles.push({ item: show, year: yearNumber(yearOf(show.releaseDate), show.name) });
  return titles.sort((a, b) => b.year - a.year).map((t) => t.item);
}
