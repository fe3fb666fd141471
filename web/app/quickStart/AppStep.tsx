// The first step: the interface language, which moves on, and the text size, which does not.
import { Check } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { displayDensityOptions } from "../../foundation/display/density";
import { setDisplayDensity, setLocale } from "../state/actions";
import { appStore } from "../state/store";
import type { DisplayDensity } from "../../foundation/state/types";
import { UI_LOCALES, type Locale } from "../../i18n/locale";
import { mainTexts } from "../../i18n/main";
import { uiLanguageName } from "./steps";

const DENSITY_TYPE: Partial<Record<DisplayDensity, string>> = {
  auto: "text-lg",
  large: "text-xl",
  xlarge: "text-2xl",
};

export function AppStep({ onLanguage }: { onLanguage: () => void }) {
  const locale = appStore((s) => s.locale);
  const density = appStore((s) => s.displayDensity);
  const texts = mainTexts(locale);
  const choose = (next: Locale) => {
    setLocale(next);
    onLanguage();
  };
  const resize = (button: HTMLElement, next: DisplayDensity) => {
    setDisplayDensity(next);
    // The scale has just changed: keep the pressed button in sight.
    requestAnimationFrame(() => button.scrollIntoView({ block: "nearest" }));
  };
  return (
    <div className="flex flex-col gap-8">
      <div>
        <h1 className="font-display text-4xl font-semibold">{texts.quickWelcome}</h1>
        <p className="mt-2 text-lg text-ink-soft">{texts.quickLanguage}</p>
      </div>
      <div className="grid grid-cols-2 gap-4 sm:grid-cols-4">
        {UI_LOCALES.map((option) => {
          const pressed = option === locale;
          return (
            <Button
              key={option}
              type="button"
              size="xl"
              variant={pressed ? "default" : "outline"}
              aria-pressed={pressed}
              data-quick-primary={pressed ? "" : undefined}
              data-quick-locale={option}
              onClick={() => choose(option)}
            >
              {pressed ? <Check aria-hidden="true" className="h-5 w-5" /> : null}
              {uiLanguageName(option)}
            </Button>
          );
        })}
      </div>
      <div role="group" aria-label={texts.display} className="flex flex-col gap-3">
        <h2 className="text-lg font-semibold">{texts.display}</h2>
        <div className="flex flex-wrap gap-3">
          {displayDensityOptions(false).map((option) => {
            const pressed = option === density;
            return (
              <Button
                key={option}
                type="button"
                variant={pressed ? "default" : "outline"}
                aria-pressed={pressed}
                data-quick-density={option}
                className={cn("h-auto min-h-12 py-2", DENSITY_TYPE[option])}
                onClick={(event) => resize(event.currentTarget, option)}
              >
                {pressed ? <Check aria-hidden="true" className="h-5 w-5" /> : null}
                {texts[option as "auto" | "large" | "xlarge"]}
              </Button>
            );
          })}
        </div>
      </div>
    </div>
  );
}
