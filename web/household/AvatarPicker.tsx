// The full-screen picture chooser: one sideways row per picture set, then the letter.
import { useEffect, useRef, type KeyboardEvent } from "react";
import { ArrowLeft, Check } from "lucide-react";
import { Modal } from "../foundation/components/Modal";
import { useIsPhone } from "../foundation/display/deviceClasses";
import { isAndroidShell } from "../foundation/native/environment";
import { layout } from "../foundation/navigation/layout";
import { appStore } from "./state/store";
import { avatarCatalogue, letterAvatar, type AvatarRow } from "./avatars";
import { avatarTexts } from "./avatarTexts";
import type { Viewer } from "./types";
import { ViewerAvatar } from "./ViewerAvatar";

const ADULT_ROWS: readonly AvatarRow[] = ["heroes", "classics", "sport", "kids"];
const KIDS_ROWS: readonly AvatarRow[] = ["kids", "heroes", "classics", "sport"];

const centreX = (element: Element) => {
  const r = layout().rect(element);
  return r.left + r.width / 2;
};

function moveTo(target: HTMLElement | undefined) {
  if (!target) return;
  target.focus({ preventScroll: true });
  target.scrollIntoView?.({ block: "nearest", inline: "nearest" });
}

/** Arrows of the chooser: along a row, or to the nearest choice by centre in the next row. */
export function avatarPickerKeys(event: KeyboardEvent | globalThis.KeyboardEvent): void {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const choice = (event.target as Element | null)?.closest?.<HTMLElement>("[data-avatar-choice]");
  const row = choice?.closest<HTMLElement>("[data-avatar-row]");
  if (!choice || !row) return;
  const choices = Array.from(row.querySelectorAll<HTMLElement>("[data-avatar-choice]"));
  const index = choices.indexOf(choice);
  switch (event.key) {
    case "ArrowLeft":
      if (index === 0) return;
      moveTo(choices[index - 1]);
      break;
    case "ArrowRight":
      moveTo(choices[index + 1]);
      break;
    case "ArrowUp":
    case "ArrowDown": {
      const rows = Array.from(
        row.parentElement?.querySelectorAll<HTMLElement>("[data-avatar-row]") ?? [],
      );
      const next = rows[rows.indexOf(row) + (event.key === "ArrowUp" ? -1 : 1)];
      if (!next) return;
      const x = centreX(choice);
      let best: HTMLElement | undefined;
      let bestDistance = Infinity;
      for (const candidate of next.querySelectorAll<HTMLElement>("[data-avatar-choice]")) {
        const distance = Math.abs(centreX(candidate) - x);
        if (distance < bestDistance) {
          best = candidate;
          bestDistance = distance;
        }
      }
      next.scrollIntoView?.({ block: "nearest" });
      moveTo(best);
      break;
    }
    default:
      return;
  }
  event.preventDefault();
  event.stopPropagation();
}

interface AvatarPickerProps {
  viewer: Viewer;
  /** The current choice: a picture name or "letter". */
  current: string;
  subtitle: string;
  onPick: (picture: string) => void;
  onClose: () => void;
}

export function AvatarPicker({ viewer, current, subtitle, onPick, onClose }: AvatarPickerProps) {
  const texts = avatarTexts(appStore((s) => s.locale));
  const phone = useIsPhone();
  const compactOffered = !isAndroidShell && !phone;
  const rowsRef = useRef<HTMLDivElement>(null);
  const rows = viewer.kids ? KIDS_ROWS : ADULT_ROWS;

  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      const list = rowsRef.current;
      const target =
        list?.querySelector<HTMLElement>(`[data-avatar-choice="${current}"]`) ??
        list?.querySelector<HTMLElement>("[data-avatar-choice]");
      target?.focus({ preventScroll: true });
      target?.scrollIntoView?.({ block: "center", inline: "center" });
    });
    return () => cancelAnimationFrame(frame);
    // Only on opening: the choice closes the chooser.
  }, []);

  const choiceButton = (name: string) => {
    const pressed = name === current;
    const label =
      name === letterAvatar ? texts.letter : (texts.names as Record<string, string>)[name];
    return (
      <button
        key={name}
        type="button"
        data-avatar-choice={name}
        aria-label={label}
        aria-pressed={pressed}
        title={label}
        className="tv-avatar relative shrink-0 rounded-full p-1"
        onClick={() => onPick(name)}
      >
        <ViewerAvatar viewer={viewer} picture={name} size="tile" round badge={false} />
        {pressed ? (
          <Check
            aria-hidden="true"
            className="absolute right-1 top-1 h-7 w-7 rounded-full bg-brand p-1 text-white"
          />
        ) : null}
      </button>
    );
  };

  const currentBadge = (
    <span className="flex items-center gap-3" title={texts.current}>
      {phone ? null : <span className="text-ink-soft">{texts.current}</span>}
      <ViewerAvatar viewer={viewer} picture={current} size="md" round badge={false} />
    </span>
  );
  const scrollbars = compactOffered ? "" : "[scrollbar-width:none] [&::-webkit-scrollbar]:hidden";

  return (
    <Modal
      open
      bare
      label={texts.choose}
      onClose={onClose}
      className="h-screen max-h-none w-screen max-w-none rounded-none border-0 p-0"
    >
      <div className="flex min-h-full flex-col gap-6 p-6" data-avatar-picker="">
        <header
          className={
            phone
              ? "sticky top-0 z-10 flex items-center gap-3 bg-surface-2 py-2"
              : "flex items-center justify-between gap-6"
          }
        >
          {phone || compactOffered ? (
            <button
              type="button"
              className="tv-avatar flex items-center gap-2 rounded-md px-3 py-2"
              aria-label={texts.back}
              onClick={onClose}
            >
              <ArrowLeft aria-hidden="true" className="h-5 w-5" />
              {phone ? null : texts.back}
            </button>
          ) : null}
          <div className="flex flex-1 flex-col">
            <h2 className="text-2xl font-semibold">{texts.choose}</h2>
            {phone ? null : <p className="text-ink-soft">{subtitle}</p>}
          </div>
          {currentBadge}
        </header>
        <div ref={rowsRef} className="flex flex-col gap-6" onKeyDown={avatarPickerKeys}>
          {rows.map((row) => (
            <section key={row} data-avatar-row={row} aria-label={texts.rows[row]}>
              <h3 className="mb-2 text-lg font-semibold">{texts.rows[row]}</h3>
              <div className={`flex gap-3 overflow-x-auto py-2 ${scrollbars}`}>
                {avatarCatalogue[row].map(choiceButton)}
              </div>
            </section>
          ))}
          <section data-avatar-row={letterAvatar} aria-label={texts.letter}>
            <h3 className="mb-2 text-lg font-semibold">{texts.letter}</h3>
            <div className="flex gap-3 py-2">{choiceButton(letterAvatar)}</div>
          </section>
        </div>
      </div>
    </Modal>
  );
}
