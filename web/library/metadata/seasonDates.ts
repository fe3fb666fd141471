// Air dates of series' latest seasons, for the home screen's shelf of latest series: a small
// saved table per series key, filled by slow background passes while TMDB is configured.
import { create } from "zustand";
import { isInsideShell } from "../../foundation/native/environment";
import { PAGE_STORE_OPTIONS, StoreClient } from "../../foundation/native/storeClient";
import { addedTime, releaseYear } from "../../catalog/releaseYear";
import { tmdbAvailable } from "../../catalog/tmdb";
import { stripTitleTags } from "../../catalog/titleDisplay";
import { tmdbSearchTitle } from "../../catalog/titleHelpers";
import type { Series } from "../../catalog/types";
import { seriesTmdbId } from "../../catalog/versionIds";
import { tmdbLatestSeason } from "./tmdbLookups";

const DAY_MS = 86_400_000;
const SEASON_CANDIDATE_DAYS = 120;
const SEASON_LOOKUPS_PER_PASS = 40;
const SEASON_RECHECK_FOUND_MS = 3 * DAY_MS;
const SEASON_RECHECK_MISSING_MS = 14 * DAY_MS;
const SEASON_DATES_MAX = 600;
const SEASON_LOOKUP_SPACING_MS = 300;
const MERGE_EVERY = 10;
const KEY_MAX = 200;

export const SEASONS_FILE = "zibtv-seasons.bin";
const SEASONS_STORE_KEY = "seasons";
export const SEASONS_LOCAL_KEY = "zibtv-seasons";

interface SeasonDate {
  /** Milliseconds at 12:00 UTC of the air date, or null when none was found. */
  at: number | null;
  season?: number;
  /** Milliseconds of the lookup. */
  checked: number;
}

/** Series key → date; no prototype, so any key (even "__proto__") is an ordinary one. */
export type SeasonDates = Record<string, SeasonDate>;

const emptyDates = (): SeasonDates => Object.create(null) as SeasonDates;

export const seasonDatesStore = create<{ dates: SeasonDates }>()(() => ({ dates: emptyDates() }));

type SeriesItem = Series;

const keys = new WeakMap<object, string | null>();

/** "t:<TMDB id>", else "n:<search title>|<year>", else none; once per series object. */
export function seasonDateKey(series: SeriesItem): string | undefined {
  let key = keys.get(series);
  if (key === undefined) {
    const id = seriesTmdbId(series);
    if (id) key = `t:${id}`;
    else {
      const title = tmdbSearchTitle(stripTitleTags(series.name, "series")).toLowerCase();
      const year = releaseYear(series);
      key = title && year !== undefined ? `n:${title}|${year}` : null;
    }
    keys.set(series, key);
  }
  return key ?? undefined;
}

export function isSeasonCandidate(series: SeriesItem, now: number): boolean {
  const added = addedTime(series);
  if (added === undefined || added * 1000 < now - SEASON_CANDIDATE_DAYS * DAY_MS) return false;
  const year = releaseYear(series, now);
  return year === undefined || year < new Date(now).getFullYear();
}

export function seasonDateFor(
  series: SeriesItem,
  dates: SeasonDates,
  now: number,
): SeasonDate | undefined {
  if (!isSeasonCandidate(series, now)) return undefined;
  const key = seasonDateKey(series);
  const entry = key === undefined ? undefined : dates[key];
  return entry && entry.at !== null ? entry : undefined;
}

// A pass's planning pauses once a slice of work has taken this long (looked at every 8 series).
const SLICE_MS = 8;
const CHECK_EVERY = 8;

/** True when the slice begun at `since[0]` is used up; then a new one begins. */
function sliceOver(i: number, since: [number]): boolean {
  if (i % CHECK_EVERY !== CHECK_EVERY - 1 || performance.now() - since[0] < SLICE_MS) return false;
  since[0] = performance.now();
  return true;
}

/** The choice of candidates, pausing (a yield) after each slice of work. */
function* chooseCandidates<T extends SeriesItem>(
  list: readonly T[],
  allowed: (series: T) => boolean,
  dates: SeasonDates,
  now: number,
  out: T[],
): Generator<void> {
  const since: [number] = [performance.now()];
  const candidates: { series: T; added: number }[] = [];
  for (let i = 0; i < list.length; i++) {
    if (sliceOver(i, since)) yield;
    const series = list[i];
    if (!isSeasonCandidate(series, now) || !allowed(series)) continue;
    candidates.push({ series, added: addedTime(series) ?? 0 });
  }
  candidates.sort((a, b) => b.added - a.added);
  yield;
  since[0] = performance.now();
  const taken = new Set<string>();
  for (let i = 0; i < candidates.length && out.length < SEASON_LOOKUPS_PER_PASS; i++) {
    if (sliceOver(i, since)) yield;
    const { series } = candidates[i];
    const key = seasonDateKey(series);
    if (key === undefined || taken.has(key)) continue;
    const entry = Object.hasOwn(dates, key) ? dates[key] : undefined;
    if (entry) {
      const wait = entry.at !== null ? SEASON_RECHECK_FOUND_MS : SEASON_RECHECK_MISSING_MS;
      if (now - entry.checked < wait) continue;
    }
    taken.add(key);
    out.push(series);
  }
}

/** Up to 40 series to look up: allowed candidates, newest first, one per key, not checked lately. */
export function pickSeasonCandidates<T extends SeriesItem>(
  list: readonly T[],
  allowed: (series: T) => boolean,
  dates: SeasonDates,
  now: number,
): T[] {
  const out: T[] = [];
  const steps = chooseCandidates(list, allowed, dates, now, out);
  while (!steps.next().done);
  return out;
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The same choice in short tasks, so that a large list never holds the page's thread;
 * nothing once `stopped` answers true. `pause` waits for the next task (a benchmark times them).
 */
export async function pickSeasonCandidatesInSlices<T extends SeriesItem>(
  list: readonly T[],
  allowed: (series: T) => boolean,
  dates: SeasonDates,
  now: number,
  {
    stopped = () => false,
    pause = nextTask,
  }: { stopped?: () => boolean; pause?: () => Promise<void> } = {},
): Promise<T[]> {
  const out: T[] = [];
  const steps = chooseCandidates(list, allowed, dates, now, out);
  while (!steps.next().done) {
    await pause();
    if (stopped()) return [];
  }
  return out;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const proto = Object.getPrototypeOf(value) as unknown;
  return proto === Object.prototype || proto === null;
}

export function sanitiseSeasonDates(value: unknown): SeasonDates {
  const out = emptyDates();
  if (!isPlainObject(value)) return out;
  const kept: [string, SeasonDate][] = [];
  for (const key of Object.keys(value)) {
    const entry = value[key];
    if (key.length > KEY_MAX || !isPlainObject(entry)) continue;
    if (typeof entry.checked !== "number" || !Number.isFinite(entry.checked)) continue;
    const date: SeasonDate = {
      at: typeof entry.at === "number" && Number.isFinite(entry.at) ? entry.at : null,
      checked: entry.checked,
    };
    if (
      typeof entry.season === "number" &&
      Number.isSafeInteger(entry.season) &&
      entry.season > 0
    ) {
      date.season = entry.season;
    }
    kept.push([key, date]);
  }
  kept.sort((a, b) => b[1].checked - a[1].checked);
  for (const [key, date] of kept.slice(0, SEASON_DATES_MAX)) out[key] = date;
  return out;
}

let loading: Promise<void> | undefined;
let storeFile: StoreClient | undefined;

async function readSaved(): Promise<unknown> {
  if (isInsideShell()) {
    storeFile = await StoreClient.load(SEASONS_FILE, PAGE_STORE_OPTIONS);
    return storeFile.get(SEASONS_STORE_KEY);
  }
  const text = globalThis.localStorage?.getItem(SEASONS_LOCAL_KEY);
  return text ? (JSON.parse(text) as unknown) : undefined;
}

/** Reads the saved dates once per page and merges them under the store's. */
export function loadSeasonDates(): Promise<void> {
  loading ??= readSaved().then(
    (saved) => {
      const clean = sanitiseSeasonDates(saved);
      seasonDatesStore.setState((s) => ({ dates: Object.assign(clean, s.dates) }));
    },
    () => {},
  );
  return loading;
}

export async function saveSeasonDates(): Promise<void> {
  const clean = sanitiseSeasonDates(seasonDatesStore.getState().dates);
  try {
    if (isInsideShell()) {
      if (!storeFile) return;
      await storeFile.set(SEASONS_STORE_KEY, clean);
      await storeFile.save();
    } else {
      globalThis.localStorage?.setItem(SEASONS_LOCAL_KEY, JSON.stringify(clean));
    }
  } catch {
    // The dates then live only for the page.
  }
}

function mergeDates(batch: SeasonDates): void {
  if (Object.keys(batch).length === 0) return;
  seasonDatesStore.setState((s) => ({ dates: Object.assign(emptyDates(), s.dates, batch) }));
}

/** Starts one pass over the candidates; the answer cancels it. */
export function runSeasonDatePass<T extends SeriesItem>(
  list: readonly T[],
  allowed: (series: T) => boolean,
): () => void {
  if (!tmdbAvailable()) return () => {};
  let cancelled = false;
  let wake: (() => void) | undefined;
  const pause = () =>
    new Promise<void>((resolve) => {
      const timer = setTimeout(done, SEASON_LOOKUP_SPACING_MS);
      function done() {
        clearTimeout(timer);
        wake = undefined;
        resolve();
      }
      wake = done;
    });

  void (async () => {
    await loadSeasonDates();
    if (cancelled) return;
    const now = Date.now();
    const dates = seasonDatesStore.getState().dates;
    const picked = await pickSeasonCandidatesInSlices(list, allowed, dates, now, {
      stopped: () => cancelled,
    });
    let batch = emptyDates();
    let lookups = 0;
    for (const series of picked) {
      if (cancelled) break;
      if (lookups > 0) {
        await pause();
        if (cancelled) break;
      }
      const key = seasonDateKey(series)!;
      const answer = await tmdbLatestSeason({
        id: seriesTmdbId(series),
        title: stripTitleTags(series.name, "series"),
        year: releaseYear(series, now),
      });
      lookups++;
      if (answer) {
        const date: SeasonDate = { at: answer.at, checked: Date.now() };
        if (answer.season !== undefined) date.season = answer.season;
        batch[key] = date;
      }
      if (lookups % MERGE_EVERY === 0) {
        mergeDates(batch);
        batch = emptyDates();
      }
    }
    mergeDates(batch);
    if (lookups > 0) await saveSeasonDates();
  })();

  return () => {
    cancelled = true;
    wake?.();
  };
}

/** Forgets the page's loaded state (tests reopen a page). */
export function resetSeasonDatesForPage(): void {
  loading = undefined;
  storeFile = undefined;
  seasonDatesStore.setState({ dates: emptyDates() }, true);
}
