// Labels that tell the versions of one work apart (*4K HDR · VF*).

import type { VersionLanguage, VersionTags } from "./titleTagWords";

export interface VersionTexts {
  title: string;
  /** "{n}" is replaced by the version's number. */
  other: string;
  languages: Readonly<Record<VersionLanguage, string>>;
}

const SHORT_FR = {
  fr: "VF",
  vostfr: "VOSTFR",
  multi: "MULTI",
  vo: "VO",
  de: "DE",
  it: "IT",
  en: "EN",
} as const;
const SHORT_OV = { ...SHORT_FR, fr: "FR", vo: "OV" } as const;

export const versionTexts: Readonly<Record<"fr" | "de" | "en" | "it", VersionTexts>> = {
  fr: { title: "Versions", other: "Version {n}", languages: SHORT_FR },
  de: { title: "Versionen", other: "Version {n}", languages: SHORT_OV },
  en: { title: "Versions", other: "Version {n}", languages: SHORT_OV },
  it: { title: "Versioni", other: "Versione {n}", languages: { ...SHORT_FR, fr: "FR" } },
};

/** The texts of an interface language, French for any other. */
export function versionTextsFor(locale: string): VersionTexts {
  return Object.hasOwn(versionTexts, locale)
    ? versionTexts[locale as keyof typeof versionTexts]
    : versionTexts.fr;
}

const QUALITY_NAMES = ["", "SD", "720p", "1080p", "4K"];

const joined = (parts: readonly (string | undefined)[], separator: string) =>
  parts.filter((p) => p).join(separator);

export function versionLabel(tags: VersionTags, languages: VersionTexts["languages"]): string {
  const picture = joined([QUALITY_NAMES[tags.quality], tags.hdr], " ");
  return joined([picture, tags.language ? languages[tags.language] : ""], " · ");
}

function counts(labels: readonly string[]): Map<string, number> {
  const m = new Map<string, number>();
  for (const l of labels) m.set(l, (m.get(l) ?? 0) + 1);
  return m;
}

/** One distinct label per version of a work: tags, then category name, then a number. */
export function versionLabels(
  versions: readonly {
    tags: VersionTags;
    movie?: { category_id?: unknown };
    series?: { category_id?: unknown };
  }[],
  texts: VersionTexts,
  categoryName: (categoryId: string) => string | undefined,
): string[] {
  const labels = versions.map((v) => versionLabel(v.tags, texts.languages));
  const first = counts(labels);
  const withCategory = labels.map((label, i) => {
    if (label && first.get(label) === 1) return label;
    const item = versions[i].movie ?? versions[i].series;
    const id = item?.category_id;
    const name = id === undefined || id === null ? "" : (categoryName(String(id)) ?? "").trim();
    return joined([label, name], " · ");
  });
  const second = counts(withCategory);
  const numbers = new Map<string, number>();
  return withCategory.map((label) => {
    if (label && second.get(label) === 1) return label;
    const n = (numbers.get(label) ?? 0) + 1;
    numbers.set(label, n);
    return label ? `${label} · ${n}` : texts.other.replace("{n}", String(n));
  });
}
