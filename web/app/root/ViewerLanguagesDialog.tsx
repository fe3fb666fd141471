// Asks a new viewer for its audio and subtitle languages before it watches.
import { useLayoutEffect, useRef, useState } from "react";
import { ChevronRight } from "lucide-react";
import { Modal } from "../../foundation/components/Modal";
import { setViewerTracks } from "../state/actions";
import { appStore } from "../state/store";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import type { Viewer } from "../../household/types";
import { ViewerAvatar } from "../../household/ViewerAvatar";
import { displayViewerName } from "../../household/viewers";
import {
  currentChoiceLabel,
  languageChoices,
  type LanguageList,
} from "../../household/languageChoices";
import { LanguageOptions } from "./LanguageOptions";
import { viewerLanguageTexts } from "../../household/viewerLanguageTexts";

export function ViewerLanguagesDialog({ viewer }: { viewer: Viewer }) {
  const locale = appStore((s) => s.locale);
  const [audio, setAudio] = useState(() => appStore.getState().audioLanguage);
  const [subtitles, setSubtitles] = useState(() => appStore.getState().subtitleLanguage);
  const [list, setList] = useState<LanguageList | null>(null);
  const lastPill = useRef<LanguageList | null>(null);
  const main = useRef<HTMLDivElement>(null);

  const texts = viewerLanguageTexts(locale);
  const mainCatalogue = mainTexts(locale);
  const labels = { locale, main: mainCatalogue };
  const name = displayViewerName(viewer, mainCatalogue.viewerMe);

  useLayoutEffect(() => {
    if (list !== null || !lastPill.current) return;
    const pill = main.current?.querySelector<HTMLElement>(
      `[data-languages-pill="${lastPill.current}"]`,
    );
    pill?.focus({ preventScroll: true });
    pill?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, [list]);

  const openList = (which: LanguageList) => {
    lastPill.current = which;
    setList(which);
  };
  const pick = (value: string | null) => {
    if (list === "audio") setAudio(value);
    else setSubtitles(value);
    setList(null);
  };

  const pill = (which: LanguageList, value: string | null) => (
    <button
      type="button"
      data-languages-pill={which}
      className="flex items-center gap-3 rounded-full px-5 py-2"
      onClick={() => openList(which)}
    >
      <span className="opacity-60">{which === "audio" ? texts.audio : texts.subtitles}</span>
      <span>{currentChoiceLabel(which, value, labels)}</span>
      <ChevronRight aria-hidden="true" />
    </button>
  );

  return (
    <Modal
      open
      bare
      mediaNavigation
      initialFocus="[data-languages-continue]"
      label={fillText(texts.hello, { name })}
      onBack={() => {
        if (list === null) return false;
        setList(null);
        return true;
      }}
      onClose={() => setViewerTracks(viewer.id, {})}
    >
      {list ? (
        <LanguageOptions
          title={list === "audio" ? texts.audioTitle : texts.subtitlesTitle}
          viewerName={name}
          choices={languageChoices(list, labels)}
          current={list === "audio" ? audio : subtitles}
          onPick={pick}
        />
      ) : (
        <div ref={main} className="flex flex-col items-center gap-5 p-8" data-viewer-languages="">
          <ViewerAvatar viewer={viewer} size="lg" round badge={false} />
          <h2 className="text-3xl font-semibold">{fillText(texts.hello, { name })}</h2>
          <p>{texts.question}</p>
          <div className="flex flex-wrap justify-center gap-3">
            {pill("audio", audio)}
            {pill("subtitles", subtitles)}
          </div>
          <button
            type="button"
            data-languages-continue=""
            onClick={() => setViewerTracks(viewer.id, { audio, subtitles })}
          >
            {texts.next}
          </button>
          <p className="opacity-70">{texts.later}</p>
        </div>
      )}
    </Modal>
  );
}
