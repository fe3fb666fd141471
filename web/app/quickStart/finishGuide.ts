// Every way out of the guide ends here.
import { setContentLanguages, setQuickStartDone } from "../state/actions";
import type { CategoryLanguageValue } from "../preferences/CategoryLanguagePicker";

export function finishGuide(value?: CategoryLanguageValue): void {
  if (value) setContentLanguages(value.languages, value.unlabelled);
  setQuickStartDone(true);
}
