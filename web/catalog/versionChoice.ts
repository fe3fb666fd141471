// Which version of a work to play or open: the one started last, the one
// remembered, the one followed, else the best of the preferred language.

import type { MovieShape, SeriesShape } from "./catalogShapes";
import type { RememberedVersion } from "./rememberedVersions";
import type { VersionLanguage, VersionTags } from "./titleTagWords";
import type { MovieVersion, SeriesVersion } from "./versionGroups";
import { versionTagsKey } from "./versionScore";

export function movieEntryKey(film: MovieShape): string {
  return `${film.stream_id}|${film.category_id ?? ""}`;
}

export function seriesEntryKey(series: SeriesShape): string {
  return `${series.series_id}|${series.category_id ?? ""}`;
}

type Slot = VersionLanguage | undefined;
const RANKS: Readonly<Record<string, readonly Slot[]>> = {
  orig: ["vo", "vostfr", "multi", undefined],
  fr: ["fr", "multi", undefined, "vostfr", "vo"],
  de: ["de", "multi", undefined, "vo", "vostfr"],
  it: ["it", "multi", undefined, "vo", "vostfr"],
  en: ["en", "multi", undefined, "vo", "vostfr"],
};
const OTHER_RANK: readonly Slot[] = ["multi", undefined, "vo", "vostfr"];

/** Lower is better; a language outside the preference's list ranks after all of it. */
export function languageRank(
  language: VersionLanguage | undefined,
  audio: string | undefined,
): number {
  const order =
    (audio !== undefined && Object.hasOwn(RANKS, audio) ? RANKS[audio] : undefined) ?? OTHER_RANK;
  const at = order.indexOf(language);
  return at < 0 ? order.length : at;
}

interface ChooseOptions<V> {
  idOf(version: V): number;
  own?: (version: V) => boolean;
  startedAt(version: V): number | undefined;
  remembered?: RememberedVersion;
  followed?: (version: V) => number | undefined;
  audio?: string;
}

export function chooseVersion<V extends { tags: VersionTags }>(
  versions: readonly V[],
  options: ChooseOptions<V>,
): V | undefined {
  if (versions.length === 0) return undefined;
  let started: V | undefined;
  let startedAt = -Infinity;
  for (const v of versions) {
    const at = options.startedAt(v);
    if (at !== undefined && (started === undefined || at > startedAt)) {
      started = v;
      startedAt = at;
    }
  }
  const memo = options.remembered;
  const remembered = memo
    ? (versions.find((v) => options.idOf(v) === memo.id) ??
      versions.find((v) => versionTagsKey(v.tags) === memo.tags))
    : undefined;
  if (started && !(remembered && memo && memo.at > startedAt)) return started;
  if (remembered) return remembered;
  if (options.followed) {
    let best: V | undefined;
    let bestRank = Infinity;
    for (const v of versions) {
      const rank = options.followed(v);
      if (rank !== undefined && rank < bestRank) {
        best = v;
        bestRank = rank;
      }
    }
    if (best) return best;
  }
  const own = options.own;
  const mine = own ? versions.filter(own) : [];
  const pool = mine.length > 0 ? mine : versions;
  let best = pool[0];
  let bestRank = languageRank(best.tags.language, options.audio);
  for (let i = 1; i < pool.length; i++) {
    const rank = languageRank(pool[i].tags.language, options.audio);
    if (rank < bestRank) {
      best = pool[i];
      bestRank = rank;
    }
  }
  return best;
}

function entryKeys<T>(
  entry: readonly T[] | undefined,
  key: (item: T) => string,
): Set<string> | undefined {
  return entry ? new Set(entry.map(key)) : undefined;
}

interface MovieChoiceContext<M extends MovieShape> {
  /** The items of the row or list the film was opened from. */
  entry?: readonly M[];
  positionOf(film: M): { at: number } | undefined;
  remembered?: RememberedVersion;
  audio?: string;
}

export function chooseMovieVersion<M extends MovieShape>(
  versions: readonly MovieVersion<M>[],
  context: MovieChoiceContext<M>,
): MovieVersion<M> | undefined {
  const keys = entryKeys(context.entry, movieEntryKey);
  return chooseVersion(versions, {
    idOf: (v) => v.movie.stream_id,
    own: keys && ((v) => keys.has(movieEntryKey(v.movie))),
    startedAt: (v) => context.positionOf(v.movie)?.at,
    remembered: context.remembered,
    audio: context.audio,
  });
}

interface SeriesChoiceContext<S extends SeriesShape> {
  entry?: readonly S[];
  startedAt(series: S): number | undefined;
  remembered?: RememberedVersion;
  /** Series ids with new episodes or seasons. */
  news: ReadonlySet<number>;
  /** Series history, newest first. */
  history: readonly number[];
  audio?: string;
}

export function chooseSeriesVersion<S extends SeriesShape>(
  versions: readonly SeriesVersion<S>[],
  context: SeriesChoiceContext<S>,
): SeriesVersion<S> | undefined {
  const keys = entryKeys(context.entry, seriesEntryKey);
  const h = context.history.length + 1;
  return chooseVersion(versions, {
    idOf: (v) => v.series.series_id,
    own: keys && ((v) => keys.has(seriesEntryKey(v.series))),
    startedAt: (v) => context.startedAt(v.series),
    remembered: context.remembered,
    followed: (v) => {
      const id = v.series.series_id;
      const p = context.history.indexOf(id);
      const news = context.news.has(id);
      if (news) return p >= 0 ? p : h;
      return p >= 0 ? h + 1 + p : undefined;
    },
    audio: context.audio,
  });
}
