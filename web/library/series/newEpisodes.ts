// Which followed series gained an episode or a season: what a viewer follows, the counts of a
// series' details, the decision for one series and the plan of one checker refresh.
import type { AppData } from "../../household/state/store";
import type { SeriesNews, SeriesNewsKind } from "../../foundation/state/types";
import { historyFromResume, type ResumeMap } from "../../catalog/history";
import { addedTime } from "../../catalog/releaseYear";
import type { Series, SeriesInfo } from "../../catalog/types";
import { maxSeriesSeen } from "../../catalog/records/seriesSeen";
import type { SeriesSeenEntry } from "../../catalog/records/seriesSeenTypes";

export const NEW_EPISODE_PARALLEL = 3;
export const NEW_EPISODE_SPACING_MS = 800;
export const NEW_EPISODE_CHECKS_PER_LOAD = 30;
export const NEW_EPISODE_RETRY_MS = 600_000;
/** Episodes added within this many seconds of the seen time belong to what was seen. */
const ADDED_GRACE_S = 3600;
/** Followed series tracked per refresh: as many as `seriesSeen` keeps. */
const MAX_FOLLOWED_SERIES = maxSeriesSeen;

export type NewEpisodeDecision = SeriesNewsKind | null;

export const seriesSeenKey = (subscriptionId: string, seriesId: number | string) =>
  `${subscriptionId}:${seriesId}`;

/** The series' modification time in whole seconds; 0 when it has none or none that can be kept. */
export function lastModifiedOf(series: Series): number {
  const time = addedTime(series);
  if (time === undefined) return 0;
  const seconds = Math.floor(time);
  // A time that a stored entry could not hold would be seen anew on every refresh.
  return Number.isSafeInteger(seconds) && seconds > 0 ? seconds : 0;
}

interface EpisodeCounts {
  /** The highest season number that has episodes; 0 for specials only or nothing. */
  seasons: number;
  /** Every episode, specials included. */
  episodes: number;
}

export function countEpisodes(info: SeriesInfo): EpisodeCounts {
  let seasons = 0;
  let episodes = 0;
  for (const season of info.seasons) {
    const count = season.episodes?.length ?? 0;
    episodes += count;
    if (count > 0 && season.number > seasons) seasons = season.number;
  }
  return { seasons, episodes };
}

function newByAddedTime(info: SeriesInfo, entry: SeriesSeenEntry): NewEpisodeDecision {
  const after = entry.modified + ADDED_GRACE_S;
  let fresh = 0;
  let old = 0;
  let highestOld = -Infinity;
  let highestFresh = -Infinity;
  for (const season of info.seasons) {
    for (const episode of season.episodes ?? []) {
      if ((episode.added ?? 0) > after) {
        fresh++;
        highestFresh = Math.max(highestFresh, season.number);
      } else {
        old++;
        highestOld = Math.max(highestOld, season.number);
      }
    }
  }
  // Everything new means the provider stamped the whole series again: nothing to tell.
  if (fresh === 0 || old === 0) return null;
  return highestFresh > highestOld ? "season" : "episode";
}

/** What the details show that the stored entry had not seen. */
export function newEpisodeKind(info: SeriesInfo, entry: SeriesSeenEntry): NewEpisodeDecision {
  const counts = countEpisodes(info);
  if (counts.episodes === 0) return null;
  if (entry.episodes === undefined) return newByAddedTime(info, entry);
  if (counts.episodes <= entry.episodes) return null;
  return entry.seasons !== undefined && counts.seasons > entry.seasons ? "season" : "episode";
}

/** The entry to store after the series was seen at `modified`; never a baseline. */
export function nextSeenEntry(
  modified: number,
  stored: SeriesSeenEntry | undefined,
  info: SeriesInfo | undefined,
  now: number,
): SeriesSeenEntry {
  const next: SeriesSeenEntry = {
    modified: Math.max(modified, stored?.modified ?? 0),
    at: Math.max(now, (stored?.at ?? 0) + 1),
  };
  if (info && info.seasons.length > 0) {
    const counts = countEpisodes(info);
    next.seasons = Math.max(counts.seasons, stored?.seasons ?? 0);
    next.episodes = Math.max(counts.episodes, stored?.episodes ?? 0);
  } else if (stored && (info !== undefined || modified <= stored.modified)) {
    // Counts of an older time would make the next check compare against the wrong numbers.
    if (stored.seasons !== undefined) next.seasons = stored.seasons;
    if (stored.episodes !== undefined) next.episodes = stored.episodes;
  }
  return next;
}

function decisionKey(
  subscriptionId: string,
  seriesId: number,
  stored: SeriesSeenEntry,
  modified: number,
): string {
  return [
    subscriptionId,
    seriesId,
    stored.modified,
    stored.episodes ?? "",
    stored.seasons ?? "",
    modified,
  ].join("|");
}

/** The series ids of the subscription's episodes started (newest first), the history, the favourites. */
export function followedSeries(
  resume: ResumeMap,
  subscriptionId: string | null | undefined,
  history: readonly number[],
  favorites: readonly number[],
): number[] {
  const ids = new Set(historyFromResume(resume, subscriptionId, "series"));
  for (const id of history) ids.add(id);
  for (const id of favorites) ids.add(id);
  return Array.from(ids);
}

type FollowInputs = Pick<
  AppData,
  "seriesHistory" | "seriesFavorites" | "resumePositions" | "activeProfileId"
>;

export function isFollowedSeries(s: FollowInputs, seriesId: number): boolean {
  if (s.seriesHistory.includes(seriesId) || s.seriesFavorites.includes(seriesId)) return true;
  if (!s.activeProfileId) return false;
  const prefix = `${s.activeProfileId}:episode:`;
  for (const key of Object.keys(s.resumePositions)) {
    if (key.startsWith(prefix) && s.resumePositions[key]?.series === seriesId) return true;
  }
  return false;
}

export interface NewEpisodeCheck {
  id: number;
  key: string;
  seenKey: string;
  stored: SeriesSeenEntry;
  modified: number;
}

interface NewEpisodePlan {
  /** The seen keys of the followed series, to keep first when `seriesSeen` is trimmed. */
  tracked: Set<string>;
  baselines: Record<string, SeriesSeenEntry>;
  checks: NewEpisodeCheck[];
  news: SeriesNews;
}

interface PlanInputs {
  series: readonly Series[];
  followed: readonly number[];
  seen: Readonly<Record<string, SeriesSeenEntry>>;
  subscriptionId: string;
  decisions: ReadonlyMap<string, NewEpisodeDecision>;
  now: number;
}

const seriesById = new WeakMap<readonly Series[], Map<number, Series>>();

function indexOf(list: readonly Series[]): Map<number, Series> {
  let index = seriesById.get(list);
  if (!index) {
    index = new Map();
    for (const item of list) if (!index.has(item.series_id)) index.set(item.series_id, item);
    seriesById.set(list, index);
  }
  return index;
}

export function planNewEpisodeChecks(inputs: PlanInputs): NewEpisodePlan {
  const { followed, seen, subscriptionId, decisions, now } = inputs;
  const index = indexOf(inputs.series);
  const plan: NewEpisodePlan = { tracked: new Set(), baselines: {}, checks: [], news: {} };
  const news: { id: number; kind: SeriesNewsKind; modified: number }[] = [];
  for (const id of followed) {
    if (plan.tracked.size >= MAX_FOLLOWED_SERIES) break;
    const item = index.get(id);
    const modified = item ? lastModifiedOf(item) : 0;
    if (modified === 0) continue;
    const seenKey = seriesSeenKey(subscriptionId, id);
    plan.tracked.add(seenKey);
    const stored = Object.hasOwn(seen, seenKey) ? seen[seenKey] : undefined;
    if (!stored) {
      plan.baselines[seenKey] = { modified, at: Math.min(modified * 1000, now), baseline: true };
      continue;
    }
    if (modified <= stored.modified) continue;
    const key = decisionKey(subscriptionId, id, stored, modified);
    const decision = decisions.get(key);
    if (decision) news.push({ id, kind: decision, modified });
    else if (decision === undefined) plan.checks.push({ id, key, seenKey, stored, modified });
  }
  news.sort((a, b) => b.modified - a.modified);
  const map: Record<string, SeriesNewsKind> = {};
  for (const item of news) map[item.id] = item.kind;
  plan.news = map;
  return plan;
}

/** Same size, keys, kinds and order. */
export function sameNews(a: SeriesNews, b: SeriesNews): boolean {
  const keys = Object.keys(a);
  const others = Object.keys(b);
  return keys.length === others.length && keys.every((k, i) => others[i] === k && a[k] === b[k]);
}
