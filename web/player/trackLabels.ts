// The labels the player lists for hls.js's tracks and levels, and for the element's text tracks.
import type { HlsLevelLike, HlsTrackLike } from "./engineModules";

const text = (value: unknown) => (typeof value === "string" && value.trim() !== "" ? value : "");

/** The track's name, else its language, else its 1-based number. */
export function trackLabel(track: HlsTrackLike | TextTrack, index: number): string {
  const named = track as { name?: unknown; label?: unknown; lang?: unknown; language?: unknown };
  return (
    text(named.name) ||
    text(named.label) ||
    text(named.lang) ||
    text(named.language) ||
    String(index + 1)
  );
}

/** "720p" for a level with a height, else its bitrate as "1500 kb/s". */
export function qualityLabel(level: HlsLevelLike): string {
  if (typeof level.height === "number" && level.height > 0) return `${level.height}p`;
  const bitrate =
    typeof level.bitrate === "number" && Number.isFinite(level.bitrate) ? level.bitrate : 0;
  return `${Math.round(bitrate / 1000)} kb/s`;
}

export function textTrackLabels(element: HTMLMediaElement): string[] {
  const tracks = element.textTracks;
  const labels: string[] = [];
  for (let i = 0; tracks && i < tracks.length; i++) labels.push(trackLabel(tracks[i], i));
  return labels;
}

const FLAG_TEXTS = {
  forced: "trackForced",
  sdh: "trackSdh",
  described: "trackDescribed",
  commentary: "trackCommentary",
  unsupported: "trackUnsupported",
} as const;

/** The Android player's labels, each followed by the texts of its known flags. */
export function trackLabels(
  labels: readonly string[],
  flags: readonly (readonly string[])[],
  texts: Readonly<Record<(typeof FLAG_TEXTS)[keyof typeof FLAG_TEXTS], string>>,
): string[] {
  return labels.map((label, i) => {
    const own = (flags[i] ?? [])
      .map((flag) => (Object.hasOwn(FLAG_TEXTS, flag) ? texts[FLAG_TEXTS[flag as "sdh"]] : ""))
      .filter(Boolean);
    return [label, ...own].join(" · ");
  });
}
