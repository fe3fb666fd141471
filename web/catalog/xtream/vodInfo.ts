// Film details (and the metadata of a series) from get_vod_info-like answers.
import type { VodInfo } from "../types";
import { trailerUrl } from "./trailer";
import { cleanText, isHttpAddress, isObject, type Json } from "./values";

const TEXT_FIELDS: ReadonlyArray<[keyof VodInfo, readonly string[]]> = [
  ["plot", ["plot", "description", "overview"]],
  ["cast", ["cast", "actors"]],
  ["director", ["director"]],
  ["genre", ["genre"]],
  ["releaseDate", ["releasedate", "release_date", "releaseDate", "year"]],
  ["duration", ["duration"]],
  ["rating", ["rating", "rating_5based"]],
  ["tmdb", ["tmdb_id", "tmdb"]],
];

function readField(sources: readonly Json[], keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const holder = sources.find((source) => source[key] != null);
    if (!holder) continue;
    const value = cleanText(holder[key]);
    if (value !== undefined) return value;
  }
  return undefined;
}

/** The first present (not null) value of the given places. */
function firstPresent(places: ReadonlyArray<[Json | undefined, string]>): unknown {
  for (const [holder, key] of places) {
    if (holder && holder[key] != null) return holder[key];
  }
  return undefined;
}

function image(value: unknown): string | undefined {
  const s = cleanText(Array.isArray(value) ? value[0] : value);
  return s !== undefined && isHttpAddress(s) ? s : undefined;
}

export function parseVodInfo(answer: unknown): VodInfo {
  const root = isObject(answer) ? answer : {};
  const info = isObject(root.info) ? root.info : undefined;
  const movieData = isObject(root.movie_data) ? root.movie_data : undefined;
  const sources = [info, movieData, root].filter((s): s is Json => s !== undefined);
  const out: VodInfo = {};
  for (const [field, keys] of TEXT_FIELDS) {
    const value = readField(sources, keys);
    if (value === undefined) continue;
    if (field === "tmdb" && !/^[0-9]+$/.test(value)) continue;
    out[field] = value;
  }
  const backdrop = image(
    firstPresent([
      [info, "backdrop_path"],
      [root, "backdrop_path"],
      [info, "backdrop"],
    ]),
  );
  if (backdrop) out.backdrop = backdrop;
  const poster = image(
    firstPresent([
      [info, "cover_big"],
      [movieData, "stream_icon"],
      [info, "cover"],
    ]),
  );
  if (poster) out.poster = poster;
  const trailer = trailerUrl(
    firstPresent([
      [info, "youtube_trailer"],
      [root, "youtube_trailer"],
      [info, "trailer"],
    ]),
  );
  if (trailer) out.trailer = trailer;
  return out;
}
