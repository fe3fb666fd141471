// Shown wherever a source is entered: the program supplies no channels of its own.
import { appStore } from "../state/store";
import { sourceNoticeTexts } from "./sourceNoticeTexts";

export function SourceNotice() {
  const texts = sourceNoticeTexts(appStore((s) => s.locale));
  return (
    <p className="text-sm text-ink-soft" data-source-notice="">
      {texts.notice}
    </p>
  );
}
