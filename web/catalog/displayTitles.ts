// Display titles of films, series, channels and of the item in the player,
// through bounded caches over the tag stripping.

import { boundedSet } from "./boundedCache";
import { stripTitleTags, type TitleKind } from "./titleDisplay";

export const DISPLAY_TITLE_CACHE_MAX = 5_000;

const liveTitles = new Map<string, string>();
// Films and series strip alike, so they share one cache.
const workTitles = new Map<string, string>();

export function displayTitle(name: unknown, kind: TitleKind = "movie"): string {
  const text =
    typeof name === "string" ? name : name === null || name === undefined ? "" : String(name);
  const cache = kind === "live" ? liveTitles : workTitles;
  const hit = cache.get(text);
  if (hit !== undefined) return hit;
  return boundedSet(cache, DISPLAY_TITLE_CACHE_MAX, text, stripTitleTags(text, kind));
}

/** What the player record needs to name its item. */
interface PlayerTitleShape {
  title?: string | null;
  channelId?: unknown;
  seriesId?: unknown;
  episodeId?: unknown;
}

const isSet = (value: unknown) => value !== undefined && value !== null;

export function playerTitle(player: PlayerTitleShape): string {
  if (isSet(player.channelId)) return displayTitle(player.title, "live");
  if (isSet(player.seriesId) || isSet(player.episodeId))
    return episodeDisplayTitle(player.title ?? "");
  return displayTitle(player.title, "movie");
}

const SEPARATOR = " · ";
const LEADING_CODE = /^S\d+ E\d+(?= · |$)/;
const EPISODE_PATTERN =
  /(?<![\p{L}\p{N}_])(?:s\d{1,2}\s*[ex]\s*\d{1,3}|\d{1,2}\s*[×x]\s*\d{1,3})(?![\p{L}\p{N}_])/iu;
const EPISODE_PATTERNS = new RegExp(EPISODE_PATTERN.source, "giu");
const EDGE_PUNCTUATION = /^[\s\-–—:·|.,]+|[\s\-–—:·|.,]+$/g;
const GENERIC_NAME = /^(?:épisode|episode|ep\.?|folge|episodio)\s*\d{1,3}$/i;

/** "<series> · <episode code> · <episode title>", parts left out when empty. */
export function episodeDisplayTitle(title: string): string {
  const cut = title.indexOf(SEPARATOR);
  if (cut < 0) return displayTitle(title, "series");
  const series = title.slice(0, cut);
  const rest = title.slice(cut + SEPARATOR.length);
  let code = "";
  let episode = rest;
  const lead = LEADING_CODE.exec(rest);
  if (lead) {
    code = lead[0];
    episode = rest.slice(code.length).replace(/^ · /, "");
  } else {
    code = EPISODE_PATTERN.exec(rest)?.[0] ?? "";
  }
  const parts = [displayTitle(series, "series"), code, cleanEpisodeTitle(episode, series)];
  return parts.filter((p) => p).join(SEPARATOR);
}

/** The episode's own title without the series name, episode codes and generic names. */
export function cleanEpisodeTitle(episodeTitle: string, seriesTitle: string): string {
  let text = displayTitle(episodeTitle, "series");
  const series = displayTitle(seriesTitle, "series");
  if (series && text.slice(0, series.length).toLowerCase() === series.toLowerCase()) {
    text = text.slice(series.length);
  }
  text = text
    .replace(EPISODE_PATTERNS, " ")
    .replace(/\s{2,}/g, " ")
    .replace(EDGE_PUNCTUATION, "");
  return GENERIC_NAME.test(text) ? "" : text;
}
