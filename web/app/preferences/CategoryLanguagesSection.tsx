// Which languages' categories are shown; a kids profile only sees the choice.
import { useMemo } from "react";
import { Languages } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../state/store";
import { setContentLanguages } from "../state/actions";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { collapseRegionCode, languageName } from "../../catalog/categoryLanguages";
import type { Category } from "../../catalog/types";
import { isKidsViewer } from "../../household/activeViewer";
import { mainTexts } from "../../i18n/main";
import { CategoryLanguagePicker, type CategoryLanguageValue } from "./CategoryLanguagePicker";
import { kidsLanguageTexts } from "./kidsLanguageTexts";
import { SettingPart } from "./SettingPart";

function namesOf(lists: readonly (readonly Category[])[]): string[] {
  const names: string[] = [];
  for (const list of lists) {
    for (const category of list) {
      if (typeof category.category_name === "string") names.push(category.category_name);
    }
  }
  return names;
}

/** The distinct languages of the choice, region codes folded into their language. */
function shownLanguageNames(languages: readonly string[], locale: string): string {
  const codes = new Set(languages.map(collapseRegionCode));
  return Array.from(codes, (code) => languageName(code, locale)).join(", ");
}

function onChange(v: CategoryLanguageValue) {
  setContentLanguages(v.languages, v.unlabelled);
  allLanguagesStore.setState({ all: false });
}

export function CategoryLanguagesSection() {
  const locale = appStore((s) => s.locale);
  const kids = appStore((s) => isKidsViewer(s));
  const t = mainTexts(locale);
  return (
    <SettingPart
      title={t.languagesTitle}
      icon={<Languages aria-hidden="true" />}
      help={kids ? undefined : t.languagesHelp}
      data-setting="categoryLanguages"
    >
      {() => (kids ? <KidsLanguages /> : <LanguageChoice />)}
    </SettingPart>
  );
}

function KidsLanguages() {
  const locale = appStore((s) => s.locale);
  const languages = appStore((s) => s.contentLanguages);
  const shown =
    languages === null ? mainTexts(locale).languagesAll : shownLanguageNames(languages, locale);
  return (
    <div className="flex flex-col gap-2" data-kids-languages="">
      <p>{kidsLanguageTexts.text(locale, "shownLanguages", { languages: shown })}</p>
      <p className="text-ink-soft">{kidsLanguageTexts(locale).kidsLanguages}</p>
    </div>
  );
}

function LanguageChoice() {
  const locale = appStore((s) => s.locale);
  const [live, movies, series] = appStore(
    useShallow((s) => [s.liveCategories, s.movieCategories, s.seriesCategories] as const),
  );
  const value = appStore(
    useShallow((s) => ({ languages: s.contentLanguages, unlabelled: s.unlabelledCategories })),
  );
  const names = useMemo(() => namesOf([live, movies, series]), [live, movies, series]);
  if (names.length === 0) {
    return <p className="text-ink-soft">{mainTexts(locale).languagesNoCategories}</p>;
  }
  return <CategoryLanguagePicker names={names} value={value} onChange={onChange} />;
}
