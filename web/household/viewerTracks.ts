// A viewer's preferred audio and subtitle languages, wherever its data is kept.
import { useShallow } from "zustand/react/shallow";
import { appStore, type AppData } from "./state/store";
import type { Locale } from "../foundation/state/types";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { languageDisplayName } from "./languageDisplayName";

export interface ViewerTracks {
  audio: string | null;
  subtitles: string | null;
  /** Per-series choices the viewer made. */
  series: number;
}

type TracksState = Pick<
  AppData,
  "activeViewerId" | "viewerData" | "audioLanguage" | "subtitleLanguage" | "seriesTracks"
>;

export function viewerTracks(state: TracksState, viewerId: string): ViewerTracks {
  const data =
    viewerId === state.activeViewerId
      ? state
      : Object.hasOwn(state.viewerData, viewerId)
        ? state.viewerData[viewerId]
        : undefined;
  if (!data) return { audio: null, subtitles: null, series: 0 };
  return {
    audio: data.audioLanguage,
    subtitles: data.subtitleLanguage,
    series: Object.keys(data.seriesTracks).length,
  };
}

export function useViewerTracks(viewerId: string): ViewerTracks {
  return appStore(useShallow((s) => viewerTracks(s, viewerId)));
}

export function tracksSummary(tracks: ViewerTracks, locale: Locale): string {
  const t = mainTexts(locale);
  const audio =
    tracks.audio === null
      ? languageDisplayName(locale, locale)
      : tracks.audio === "orig"
        ? t.tracksAudioOriginal
        : languageDisplayName(tracks.audio, locale);
  const subtitles =
    tracks.subtitles === null
      ? t.tracksOff
      : tracks.subtitles === "auto"
        ? t.tracksSubtitlesAuto
        : languageDisplayName(tracks.subtitles, locale);
  return `${t.tracksAudio} : ${audio} · ${t.tracksSubtitles} : ${subtitles}`;
}

export function useViewerTracksSummary(viewerId: string): string {
  const tracks = useViewerTracks(viewerId);
  return tracksSummary(
    tracks,
    appStore((s) => s.locale),
  );
}

/** "Profile {name}". */
export function viewerOf(locale: Locale, name: string): string {
  return fillText(mainTexts(locale).viewerOf, { name });
}
