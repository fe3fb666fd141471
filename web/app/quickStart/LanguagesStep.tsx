// The last step: which languages' categories the viewer wants to see.
import { Check, LoaderCircle } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import {
  CategoryLanguagePicker,
  type CategoryLanguageValue,
} from "../preferences/CategoryLanguagePicker";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import type { GuideCategories } from "./useGuideCategories";

interface LanguagesStepProps {
  categories: GuideCategories;
  value: CategoryLanguageValue;
  onChange: (value: CategoryLanguageValue) => void;
  onFixProfile: () => void;
  onRetry: () => void;
  onDone: () => void;
}

export function LanguagesStep(props: LanguagesStepProps) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const { names, error } = props.categories;
  return (
    <div className="flex flex-col gap-6">
      <div>
        <h1 className="font-display text-4xl font-semibold">{texts.quickLanguages}</h1>
        <p className="mt-2 text-lg text-ink-soft">{texts.quickLanguagesHelp}</p>
      </div>
      {error ? (
        <div role="alert" className="flex flex-col gap-4" data-quick-error="">
          <p>{texts.quickCategoriesError}</p>
          <div className="flex flex-wrap gap-3">
            <Button type="button" onClick={props.onFixProfile} data-quick-primary="">
              {texts.quickFixProfile}
            </Button>
            <Button type="button" variant="outline" onClick={props.onRetry} data-quick-retry="">
              {baseTexts(locale).live.retry}
            </Button>
          </div>
        </div>
      ) : names === null ? (
        <p role="status" className="flex items-center gap-3 text-ink-soft" data-quick-loading="">
          <LoaderCircle aria-hidden="true" className="h-5 w-5 animate-spin" />
          {texts.languagesLoading}
        </p>
      ) : (
        <CategoryLanguagePicker names={names} value={props.value} onChange={props.onChange} />
      )}
      <Button
        type="button"
        size="lg"
        className="w-full"
        disabled={error || names === null}
        data-quick-primary={error ? undefined : ""}
        data-quick-done=""
        onClick={props.onDone}
      >
        <Check aria-hidden="true" className="h-5 w-5" />
        {texts.quickDone}
      </Button>
    </div>
  );
}
