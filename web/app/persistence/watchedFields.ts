// The fields whose change can alter the saved state.
import type { AppData } from "../state/store";

const WATCHED = [
  "displayDensity",
  "playbackPreference",
  "catalogSort",
  "catalogFilters",
  "bufferSize",
  "stillWatchingHours",
  "startScreen",
  "groupQualities",
  "audioLanguage",
  "subtitleLanguage",
  "seriesTracks",
  "tracksAt",
  "movieVersions",
  "seriesVersions",
  "seriesSeen",
  "replayKept",
  "viewers",
  "activeViewerId",
  "viewerData",
  "removedAccounts",
  "settingsAt",
  "contentLanguages",
  "unlabelledCategories",
  "quickStartDone",
  "categoryPrefs",
  "parentalPin",
  "profiles",
  "activeProfileId",
  "householdAccount",
  "favorites",
  "history",
  "movieFavorites",
  "movieHistory",
  "seriesFavorites",
  "seriesHistory",
  "resumePositions",
  "watched",
  "locale",
  "source",
] as const satisfies readonly (keyof AppData)[];

/** Whether a watched field changed identity; the imported list counts only while it is the source. */
export function watchedChanged(next: AppData, previous: AppData): boolean {
  for (const field of WATCHED) if (!Object.is(next[field], previous[field])) return true;
  return (
    next.source === "m3u" &&
    (next.liveStreams !== previous.liveStreams || next.liveCategories !== previous.liveCategories)
  );
}
