// The tag vocabulary of provider titles and the rule that records one word
// as a tag.

export type Quality = 0 | 1 | 2 | 3 | 4;
export type HdrKind = "HDR" | "DV";
export type VersionLanguage = "fr" | "vostfr" | "multi" | "vo" | "de" | "it" | "en";

/** Tags found in a title or a category name. */
export interface TitleTags {
  quality: Quality;
  hdr?: HdrKind;
  strong: VersionLanguage[];
  weak?: VersionLanguage;
}

/** The tags of one version: what the catalogue groups, scores and labels. */
export interface VersionTags {
  quality: Quality;
  hdr?: HdrKind;
  language?: VersionLanguage;
}

/** "title": only quality, HDR and audio words; "strong"/"weak": language codes count too. */
type TagMode = "title" | "strong" | "weak";

type TagEntry =
  | { kind: "quality"; value: Quality }
  | { kind: "hdr"; value: HdrKind }
  | { kind: "audio"; value: VersionLanguage }
  | { kind: "code"; value: VersionLanguage }
  | { kind: "neutral" };

export const TITLE_TAG_WORDS: ReadonlyMap<string, TagEntry> = (() => {
  const m = new Map<string, TagEntry>();
  const put = (words: string, entry: TagEntry) => {
    for (const w of words.split(" ")) m.set(w, entry);
  };
  put("4K UHD 2160P", { kind: "quality", value: 4 });
  put("1080P 1080I FHD", { kind: "quality", value: 3 });
  put("720P HD", { kind: "quality", value: 2 });
  put("SD 576P 480P", { kind: "quality", value: 1 });
  put("HDR HDR10 HDR10+", { kind: "hdr", value: "HDR" });
  put("DV DOVI", { kind: "hdr", value: "DV" });
  put("VOSTFR VOST STFR SUBFRENCH", { kind: "audio", value: "vostfr" });
  put("MULTI", { kind: "audio", value: "multi" });
  put("VF VFF VFQ VFI VF2 VOF TRUEFRENCH", { kind: "audio", value: "fr" });
  put("VO", { kind: "audio", value: "vo" });
  put("FR FRA FRENCH", { kind: "code", value: "fr" });
  put("DE GER DEU GERMAN", { kind: "code", value: "de" });
  put("IT ITA", { kind: "code", value: "it" });
  put("EN ENG ENGLISH", { kind: "code", value: "en" });
  put(
    "HEVC X264 X265 H264 H265 AAC AC3 DTS WEBDL WEBRIP BLURAY BDRIP BRRIP DVDRIP HDTV REMUX MSUB",
    { kind: "neutral" },
  );
  return m;
})();

export function emptyTitleTags(): TitleTags {
  return { quality: 0, strong: [] };
}

function hasDigit(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 48 && c <= 57) return true;
  }
  return false;
}

/** Records the word into `tags` when it counts as a tag in `mode`; true when it does. */
export function applyTitleTag(
  text: string,
  upper: string,
  tags: TitleTags,
  mode: TagMode,
): boolean {
  if (!upper) return false;
  const entry = TITLE_TAG_WORDS.get(upper);
  if (!entry) return false;
  // "Hd", "Vf", "De" are ordinary words; "HD", "VF", "4k" are tags.
  if (upper.length <= 2 && text !== upper && !hasDigit(text)) return false;
  switch (entry.kind) {
    case "quality":
      if (entry.value > tags.quality) tags.quality = entry.value;
      return true;
    case "hdr":
      if (tags.hdr !== "DV") tags.hdr = entry.value;
      return true;
    case "audio":
      tags.strong.push(entry.value);
      return true;
    case "code":
      if (mode === "title") return false;
      if (mode === "strong") tags.strong.push(entry.value);
      else if (tags.weak === undefined) tags.weak = entry.value;
      return true;
    case "neutral":
      return mode !== "title";
  }
}
