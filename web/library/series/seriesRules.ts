// The series page's rules: where the viewer carries on, which versions it offers and which it
// shows, the favourite over every version, and the labels of its carry-on button.
import type { ResumeMap } from "../../catalog/history";
import type { LastEpisode } from "../../catalog/historySeries";
import type { RememberedVersion } from "../../catalog/rememberedVersions";
import type { Episode, Season, Series } from "../../catalog/types";
import { chooseSeriesVersion, seriesEntryKey } from "../../catalog/versionChoice";
import type { SeriesVersion, SeriesVersionGroups } from "../../catalog/versionGroups";
import type { VersionTexts } from "../../catalog/versionLabels";
import { seriesVersionsOf } from "../../catalog/versionRows";
import { orderEpisodes } from "../episodes/playlist";

export type CarryOn =
  | { kind: "resume"; episode: Episode; time: number; device?: string }
  | { kind: "next"; episode: Episode };

const stampOf = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

/**
 * Resume the episode started last, unless a later watched mark says the viewer moved on: then
 * start the episode after the last one watched. Equal stamps go to the earlier episode.
 */
export function carryOnOf(
  seasons: readonly Season[],
  resume: ResumeMap,
  watched: Readonly<Record<string, unknown>>,
  keyOf: (episodeId: number) => string | null,
): CarryOn | null {
  const episodes = orderEpisodes(seasons);
  let started: { at: number; index: number } | undefined;
  let seen: { at: number; index: number } | undefined;
  episodes.forEach((episode, index) => {
    const key = keyOf(episode.id);
    if (key === null) return;
    const entry = Object.hasOwn(resume, key) ? resume[key] : undefined;
    const at = stampOf(entry?.at);
    if (entry && at !== undefined && (!started || at > started.at)) started = { at, index };
    const mark = Object.hasOwn(watched, key) ? stampOf(watched[key]) : undefined;
    if (mark !== undefined && (!seen || mark > seen.at)) seen = { at: mark, index };
  });
  if (started && (!seen || started.at >= seen.at)) {
    const episode = episodes[started.index];
    const entry = resume[keyOf(episode.id) as string];
    return { kind: "resume", episode, time: entry.time, device: entry.device };
  }
  const following = seen ? episodes[seen.index + 1] : undefined;
  return following ? { kind: "next", episode: following } : null;
}

/** The newest resume entry of the series while its info loads, when it names season and episode. */
export function fallbackCarryOnOf(last: LastEpisode | undefined): LastEpisode | undefined {
  const entry = last?.entry;
  return entry && Number.isFinite(entry.season) && Number.isFinite(entry.episode)
    ? last
    : undefined;
}

interface CarryOnTexts {
  resume: string;
  watch: string;
  watchedOn: string;
}

const minutes = (seconds: number) => `${Math.floor(seconds / 60)} min`;
const onDevice = (texts: CarryOnTexts, device: string | undefined) =>
  device ? texts.watchedOn.replace("{device}", device) : "";

/** The carry-on button's text; the episode mark is "S<n> E<n>" in every language. */
export function carryOnLabel(
  carry: CarryOn | { kind: "fallback"; last: LastEpisode },
  texts: CarryOnTexts,
): string {
  let parts: string[];
  if (carry.kind === "fallback") {
    const { entry } = carry.last;
    parts = [
      texts.resume,
      `S${entry.season} E${entry.episode}`,
      minutes(entry.time),
      onDevice(texts, entry.device),
    ];
  } else {
    const mark = `S${carry.episode.season} E${carry.episode.number}`;
    parts =
      carry.kind === "resume"
        ? [texts.resume, mark, minutes(carry.time), onDevice(texts, carry.device)]
        : [texts.watch, mark];
  }
  return parts.filter((part) => part !== "").join(" · ");
}

/** The series' version when its group has a key and at least two versions. */
export function groupedVersionOf(
  groups: SeriesVersionGroups<Series> | null,
  series: Series,
): SeriesVersion<Series> | undefined {
  const version = groups?.byId.get(series.series_id);
  return version && version.group.key !== null && version.group.versions.length >= 2
    ? version
    : undefined;
}

/** The group's versions that are the caller's own entries or not in a blocked category. */
export function shownVersions(
  version: SeriesVersion<Series> | undefined,
  own: readonly Series[],
  out: ReadonlySet<string> | undefined,
): SeriesVersion<Series>[] {
  if (!version) return [];
  const keys = new Set(own.map(seriesEntryKey));
  return version.group.versions.filter(
    (v) =>
      keys.has(seriesEntryKey(v.series)) ||
      !out?.has(v.series.category_id === undefined ? "" : String(v.series.category_id)),
  );
}

interface VersionChoiceInputs {
  entry: readonly Series[] | undefined;
  series: Series;
  startedAt(series: Series): number | undefined;
  remembered: RememberedVersion | undefined;
  news: ReadonlySet<number>;
  history: readonly number[];
  audio: string;
}

export function chosenVersion(
  shown: readonly SeriesVersion<Series>[],
  pickedKey: string | undefined,
  inputs: VersionChoiceInputs,
): SeriesVersion<Series> | undefined {
  const picked =
    pickedKey === undefined ? undefined : shown.find((v) => seriesEntryKey(v.series) === pickedKey);
  if (picked) return picked;
  return chooseSeriesVersion(shown, {
    entry: inputs.entry ?? [inputs.series],
    startedAt: inputs.startedAt,
    remembered: inputs.remembered,
    news: inputs.news,
    history: inputs.history,
    audio: inputs.audio,
  });
}

/** Favourite when any version of the group is; the activated item alone when not grouped. */
export function favoriteIdsOf(
  groups: SeriesVersionGroups<Series> | null,
  series: Series,
  favorites: readonly number[],
): number[] {
  const versions = groups ? seriesVersionsOf(series, groups) : undefined;
  const ids = versions ? versions.map((v) => v.series.series_id) : [series.series_id];
  return ids.filter((id) => favorites.includes(id));
}

/** "4K", the HDR tag and the short language of a version. */
export function versionTagTexts(
  version: SeriesVersion<Series> | undefined,
  languages: VersionTexts["languages"],
): string[] {
  if (!version) return [];
  const { quality, hdr, language } = version.tags;
  return [quality === 4 ? "4K" : "", hdr ?? "", language ? languages[language] : ""].filter(
    (text) => text !== "",
  );
}

/** Remembering the choice needs a keyed group, a chosen version and two shown versions. */
export function canRemember(
  version: SeriesVersion<Series> | undefined,
  chosen: SeriesVersion<Series> | undefined,
  shown: readonly unknown[],
): boolean {
  return !!version && version.group.key !== null && !!chosen && shown.length >= 2;
}
