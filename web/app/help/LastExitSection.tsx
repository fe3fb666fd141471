// On Android, the host's note about the app's last unexpected end, readable, and a way to
// delete it. The note never leaves the device.
import { useEffect, useRef, useState } from "react";
import { Trash2, TriangleAlert } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { isAndroidShell } from "../../foundation/native/environment";
import { enclosingRegion } from "../../foundation/navigation/regions";
import { appStore } from "../state/store";
import { nativePlayer } from "../../foundation/native/nativePlayer";
import { causeLine, detailLines, exitTimeText } from "./lastExitLines";
import { readLastExitNote, type LastExitNote } from "./lastExitNote";
import { lastExitTexts } from "./lastExitTexts";

const FOCUSABLE = "button:not([disabled]), a[href]";

/** The last enabled button or link before the section, so the remote keeps a focus. */
function focusBefore(section: HTMLElement): void {
  const scope = enclosingRegion(section) ?? document.body;
  let target: HTMLElement | null = null;
  for (const item of scope.querySelectorAll<HTMLElement>(FOCUSABLE)) {
    const before = item.compareDocumentPosition(section) & Node.DOCUMENT_POSITION_FOLLOWING;
    if (before && !section.contains(item)) target = item;
  }
  target?.focus({ preventScroll: true });
}

export function LastExitSection() {
  return isAndroidShell ? <LastExitNoteView /> : null;
}

function LastExitNoteView() {
  const locale = appStore((s) => s.locale);
  const texts = lastExitTexts(locale);
  const [note, setNote] = useState<LastExitNote | null>(null);
  const ref = useRef<HTMLElement>(null);

  useEffect(() => {
    let current = true;
    nativePlayer
      .lastExit()
      .then((answer) => {
        if (current) setNote(readLastExitNote(answer));
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, []);

  if (!note) return null;

  const clear = () => {
    if (ref.current) focusBefore(ref.current);
    setNote(null);
    nativePlayer.clearLastExit().catch(() => {});
  };

  return (
    <section ref={ref} className="flex flex-col gap-2" data-last-exit="">
      <h3 className="flex items-center gap-2 text-xl font-semibold">
        <TriangleAlert aria-hidden="true" className="h-5 w-5" />
        {texts.title}
      </h3>
      <p>{exitTimeText(note.at, locale)}</p>
      <p>{causeLine(note, texts)}</p>
      <ul className="flex flex-col gap-1 break-words text-sm text-ink-soft">
        {detailLines(note, texts, locale).map((line, index) => (
          // Plain text lines: the position is a fine key.
          <li key={index}>{line}</li>
        ))}
      </ul>
      <div>
        <Button variant="outline" onClick={clear} data-tv-not-first="">
          <Trash2 aria-hidden="true" className="h-5 w-5" />
          {texts.clear}
        </Button>
      </div>
      <p className="text-sm text-ink-soft">{texts.local}</p>
    </section>
  );
}
