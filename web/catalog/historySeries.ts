// Where a viewer stands in a series: the last episode started, its label,
// and whether the last regular episode was watched to the end.

import type { ResumePosition } from "./records/resumeTypes";
import type { ResumeMap } from "./history";
import type { SeriesInfo } from "./types";

export interface LastEpisode {
  /** The episode id. */
  id: number;
  entry: ResumePosition;
}

const isNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** Per series, the most recently saved episode of the subscription's resume entries. */
export function lastEpisodePerSeries(
  resume: ResumeMap,
  subscriptionId: string | null | undefined,
): Map<number, LastEpisode> {
  const out = new Map<number, LastEpisode>();
  if (!subscriptionId) return out;
  const prefix = `${subscriptionId}:episode:`;
  for (const key of Object.keys(resume)) {
    if (!key.startsWith(prefix)) continue;
    const entry = resume[key];
    const rest = key.slice(prefix.length);
    const id = rest.trim() === "" ? NaN : Number(rest);
    if (!entry || !isNumber(entry.series) || !Number.isFinite(id)) continue;
    const kept = out.get(entry.series);
    // Only a strictly newer entry replaces the kept one.
    if (
      !kept ||
      (isNumber(entry.at) && entry.at > (isNumber(kept.entry.at) ? kept.entry.at : -Infinity))
    )
      out.set(entry.series, { id, entry });
  }
  return out;
}

function findEpisode(details: SeriesInfo | null | undefined, id: number) {
  for (const season of details?.seasons ?? [])
    for (const episode of season.episodes ?? []) if (episode.id === id) return episode;
  return undefined;
}

/** "S<season> E<episode>", from the resume entry or else the series details; undefined when unknown. */
export function episodeLabel(
  episodeId: number,
  entry: Pick<ResumePosition, "season" | "episode"> | null | undefined,
  details?: SeriesInfo | null,
): string | undefined {
  let season = entry?.season;
  let number = entry?.episode;
  if (!isNumber(season) || !isNumber(number)) {
    const episode = findEpisode(details, episodeId);
    if (!isNumber(season)) season = episode?.season;
    if (!isNumber(number)) number = episode?.number;
  }
  return isNumber(season) && isNumber(number) ? `S${season} E${number}` : undefined;
}

/** Whether the watched marks hold the last episode of the highest regular season (specials skipped). */
export function lastEpisodeWatched(
  details: SeriesInfo | null | undefined,
  watched: Readonly<Record<string, unknown>>,
  subscriptionId: string | null | undefined,
): boolean {
  if (!subscriptionId) return false;
  let last: { season: number; number: number; id: number } | undefined;
  for (const season of details?.seasons ?? []) {
    for (const episode of season.episodes ?? []) {
      const s = isNumber(episode.season) ? episode.season : season.number;
      if (!isNumber(s) || s <= 0 || !isNumber(episode.number)) continue;
      if (!last || s > last.season || (s === last.season && episode.number > last.number))
        last = { season: s, number: episode.number, id: episode.id };
    }
  }
  return !!last && Object.hasOwn(watched, `${subscriptionId}:episode:${last.id}`);
}
