import { describe, expect, it } from "vitest";
import { emptyViewerData } from "../catalog/records/viewerData";
import { tracksSummary, viewerTracks } from "./viewerTracks";

const base = {
  activeViewerId: "main",
  audioLanguage: "orig",
  subtitleLanguage: "auto",
  seriesTracks: { s1: {}, s2: {} },
  viewerData: { "n-a": { ...emptyViewerData(), audioLanguage: "de", seriesTracks: { s: {} } } },
};

describe("a viewer's languages", () => {
  it.each([
    ["the active viewer", "main", { audio: "orig", subtitles: "auto", series: 2 }],
    ["another viewer", "n-a", { audio: "de", subtitles: null, series: 1 }],
    ["a viewer without data", "n-b", { audio: null, subtitles: null, series: 0 }],
  ])("of %s", (_, id, expected) => {
    expect(viewerTracks(base, id)).toEqual(expected);
  });

  it.each([
    [{ audio: null, subtitles: null, series: 0 }, "Audio : English · Subtitles : Off"],
    [
      { audio: "orig", subtitles: "auto", series: 0 },
      "Audio : Original version · Subtitles : When the audio is in another language",
    ],
    [{ audio: "de", subtitles: "it", series: 0 }, "Audio : German · Subtitles : Italian"],
  ])("sums up %j", (tracks, text) => {
    expect(tracksSummary(tracks, "en")).toBe(text);
  });
});
