// Series details: seasons and episodes from get_series_info answers, which
// key episodes by season in an object or a list of lists.
import type { Episode, Season, SeriesInfo } from "../types";
import { INVALID_SERIES_DETAILS } from "./errors";
import { parseVodInfo } from "./vodInfo";
import { count, isHttpAddress, isObject, text, type Json } from "./values";

interface RawEntry {
  entry: unknown;
  hint: unknown;
}

function collectEntries(episodes: unknown): RawEntry[] {
  const out: RawEntry[] = [];
  if (Array.isArray(episodes)) {
    episodes.forEach((element, index) => {
      if (Array.isArray(element)) for (const entry of element) out.push({ entry, hint: index });
      else out.push({ entry: element, hint: undefined });
    });
  } else if (isObject(episodes)) {
    for (const key of Object.keys(episodes)) {
      const value = episodes[key];
      if (Array.isArray(value)) for (const entry of value) out.push({ entry, hint: key });
    }
  }
  return out;
}

function readAdded(value: unknown): number | undefined {
  const n = count(value);
  if (!n) return undefined;
  return n > 1e11 ? Math.floor(n / 1000) : n;
}

function readEpisode(
  entry: Json,
  id: number,
  hint: unknown,
  perSeason: Map<number, number>,
): Episode {
  const season = count(entry.season) ?? count(hint) ?? 1;
  const collected = perSeason.get(season) ?? 0;
  perSeason.set(season, collected + 1);
  const rawExtension =
    typeof entry.container_extension === "string"
      ? entry.container_extension.replace(/^\./, "")
      : "";
  const episode: Episode = {
    id,
    season,
    number: count(entry.episode_num) ?? collected + 1,
    title: text(entry.title) ?? "",
    extension: /^[A-Za-z0-9]+$/.test(rawExtension) ? rawExtension : "mp4",
  };
  const info = isObject(entry.info) ? entry.info : undefined;
  const plot = text(info?.plot);
  if (plot !== undefined) episode.plot = plot;
  const duration = text(info?.duration);
  if (duration !== undefined) episode.duration = duration;
  const image = text(info?.movie_image);
  if (image !== undefined && isHttpAddress(image)) episode.image = image;
  const added = readAdded(entry.added);
  if (added !== undefined) episode.added = added;
  return episode;
}

function seasonNames(seasons: unknown): Map<number, string> {
  const names = new Map<number, string>();
  if (!Array.isArray(seasons)) return names;
  for (const season of seasons) {
    if (!isObject(season)) continue;
    const number = count(season.season_number);
    const name = text(season.name);
    if (number !== undefined && name) names.set(number, name);
  }
  return names;
}

function textsOf(value: unknown): string[] {
  if (typeof value === "string") return [value];
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

/** Drops thumbnails and plots that only repeat the series' own. */
function cleanUp(
  episodes: Episode[],
  info: Json | undefined,
  seriesPlot: string | undefined,
): void {
  const sameEverywhere = (field: "image" | "plot"): boolean => {
    if (episodes.length < 2) return false;
    const first = episodes[0][field];
    return !!first && episodes.every((e) => e[field] === first);
  };
  const dropImages = sameEverywhere("image");
  const dropPlots = sameEverywhere("plot");
  const seriesImages = new Set(
    textsOf(info?.cover).concat(textsOf(info?.cover_big), textsOf(info?.backdrop_path)),
  );
  const seriesPlots = new Set<string>();
  if (seriesPlot !== undefined) seriesPlots.add(seriesPlot);
  if (typeof info?.plot === "string") seriesPlots.add(info.plot);
  for (const episode of episodes) {
    if (episode.image !== undefined && (dropImages || seriesImages.has(episode.image)))
      delete episode.image;
    if (episode.plot !== undefined && (dropPlots || seriesPlots.has(episode.plot)))
      delete episode.plot;
  }
}

export function parseSeriesInfo(answer: unknown): SeriesInfo {
  if (!isObject(answer) || !(isObject(answer.episodes) || Array.isArray(answer.episodes))) {
    throw new Error(INVALID_SERIES_DETAILS);
  }
  const seen = new Set<number>();
  const perSeason = new Map<number, number>();
  const episodes: Episode[] = [];
  for (const { entry, hint } of collectEntries(answer.episodes)) {
    if (!isObject(entry)) continue;
    const id = count(entry.id);
    if (id === undefined || seen.has(id)) continue;
    seen.add(id);
    episodes.push(readEpisode(entry, id, hint, perSeason));
  }
  const metadata = parseVodInfo(answer);
  cleanUp(episodes, isObject(answer.info) ? answer.info : undefined, metadata.plot);

  const names = seasonNames(answer.seasons);
  const bySeason = new Map<number, Episode[]>();
  for (const episode of episodes) {
    const list = bySeason.get(episode.season);
    if (list) list.push(episode);
    else bySeason.set(episode.season, [episode]);
  }
  const seasons: Season[] = [];
  for (const number of Array.from(bySeason.keys()).sort((a, b) => a - b)) {
    const list = bySeason.get(number) as Episode[];
    list.sort((a, b) => a.number - b.number || a.id - b.id);
    const season: Season = { number, episodes: list };
    const name = names.get(number);
    if (name !== undefined) season.name = name;
    seasons.push(season);
  }
  const info: SeriesInfo = { seasons, metadata };
  if (metadata.plot !== undefined) info.plot = metadata.plot;
  return info;
}
