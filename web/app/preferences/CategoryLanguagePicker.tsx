// The choice of content languages, from the languages found in the catalogue's category names.
import { useMemo, useState, type ReactNode } from "react";
import { Check, ChevronDown, ChevronUp, Globe } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { appStore } from "../state/store";
import { countCategoryLanguages, languageName } from "../../catalog/categoryLanguages";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { pickerLayout, toggleLanguage } from "./categoryLanguageLayout";

export interface CategoryLanguageValue {
  languages: string[] | null;
  unlabelled: boolean;
}

interface CategoryLanguagePickerProps {
  names: readonly string[];
  value: CategoryLanguageValue;
  onChange: (v: CategoryLanguageValue) => void;
}

function Toggle(props: {
  pressed: boolean;
  onClick: () => void;
  wide?: boolean;
  children: ReactNode;
  [data: `data-${string}`]: string | undefined;
}) {
  const { pressed, onClick, wide, children, ...data } = props;
  return (
    <Button
      type="button"
      variant={pressed ? "default" : "outline"}
      aria-pressed={pressed}
      onClick={onClick}
      className={cn("h-auto min-h-11 justify-between py-2 text-left", wide && "col-span-full")}
      {...data}
    >
      <span className="flex flex-col items-start whitespace-normal">{children}</span>
      {pressed ? <Check aria-hidden="true" className="shrink-0" /> : null}
    </Button>
  );
}

export function CategoryLanguagePicker({ names, value, onChange }: CategoryLanguagePickerProps) {
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const [expanded, setExpanded] = useState(false);
  const count = useMemo(() => countCategoryLanguages(names), [names]);
  const layout = useMemo(
    () => pickerLayout(count.languages, locale, value.languages),
    [count, locale, value.languages],
  );

  if (count.languages.length === 0) {
    return (
      <div data-language-picker="">
        <p className="text-ink-soft">{t.languagesNone}</p>
      </div>
    );
  }

  const shown = expanded ? layout.first.concat(layout.further) : layout.first;
  return (
    <div
      data-language-picker=""
      className="grid gap-3"
      style={{ gridTemplateColumns: "repeat(auto-fill, minmax(13rem, 1fr))" }}
    >
      <Toggle
        pressed={value.languages === null}
        onClick={() => onChange({ ...value, languages: null })}
        data-language=""
      >
        <span className="flex items-center gap-2">
          <Globe aria-hidden="true" className="h-5 w-5" />
          {t.languagesAll}
        </span>
      </Toggle>
      {shown.map(({ group, count: n }) => (
        <Toggle
          key={group}
          pressed={layout.selected.has(group)}
          onClick={() => onChange({ ...value, languages: toggleLanguage(layout.selected, group) })}
          data-language={group}
        >
          <span>{languageName(group, locale)}</span>
          <span className="text-sm font-normal opacity-75">
            {n === 1 ? t.languagesCountOne : fillText(t.languagesCount, { n })}
          </span>
        </Toggle>
      ))}
      {layout.further.length > 0 ? (
        <Button
          type="button"
          variant="ghost"
          aria-expanded={expanded}
          className="col-span-full"
          onClick={() => setExpanded((e) => !e)}
          data-language-more=""
        >
          {expanded ? (
            <>
              <ChevronUp aria-hidden="true" />
              {t.languagesShowLess}
            </>
          ) : (
            <>
              <ChevronDown aria-hidden="true" />
              {fillText(t.languagesShowMore, { n: layout.further.length })}
            </>
          )}
        </Button>
      ) : null}
      {value.languages !== null && count.unlabelled > 0 ? (
        <Toggle
          wide
          pressed={value.unlabelled}
          onClick={() => onChange({ ...value, unlabelled: !value.unlabelled })}
          data-language-unlabelled=""
        >
          {fillText(t.languagesUnlabelled, { n: count.unlabelled })}
        </Toggle>
      ) : null}
    </div>
  );
}
