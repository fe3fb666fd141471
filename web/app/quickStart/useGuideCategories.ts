// Reads the categories while the languages step shows; a newer read, or leaving the step,
// drops an older answer.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { Subscription } from "../../catalog/types";
import { collapseRegionCode, countCategoryLanguages } from "../../catalog/categoryLanguages";
import type { CategoryLanguageValue } from "../preferences/CategoryLanguagePicker";
import { readCategoryNames } from "./readCategoryNames";

export interface GuideCategories {
  names: string[] | null;
  error: boolean;
}

/** The interface language pre-selected when the categories hold it, else all languages. */
export function initialPickerValue(
  names: readonly string[],
  locale: string,
): CategoryLanguageValue {
  const group = collapseRegionCode(locale);
  const found = countCategoryLanguages(names).languages.some((l) => l.group === group);
  return { languages: found ? [locale] : null, unlabelled: true };
}

export function useGuideCategories(
  active: boolean,
  subscription: Subscription | undefined,
  retry: number,
  onNames: (names: string[]) => void,
): GuideCategories {
  const [state, setState] = useState<GuideCategories>({ names: null, error: false });
  const latestOnNames = useRef(onNames);
  useLayoutEffect(() => {
    latestOnNames.current = onNames;
  });
  useEffect(() => {
    if (!active || !subscription) return;
    setState({ names: null, error: false });
    const controller = new AbortController();
    void readCategoryNames(subscription, controller.signal).then((result) => {
      if (controller.signal.aborted) return;
      if (result.failed) setState({ names: null, error: true });
      else {
        setState({ names: result.names, error: false });
        latestOnNames.current(result.names);
      }
    });
    return () => controller.abort();
  }, [active, subscription, retry]);
  return state;
}
