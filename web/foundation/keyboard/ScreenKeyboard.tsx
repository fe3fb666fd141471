// The on-screen keyboard of the search page: one row of keys sliding sideways under
// a fixed focus point, the keys near focus magnified, and a key that hands over to
// the system's keyboard.
import { memo, useRef, type FocusEvent, type KeyboardEvent } from "react";
import { Delete, Keyboard, Space } from "lucide-react";
import { focusParentRegion } from "../navigation/regions";
import { isKeyRepeat } from "../navigation/repeat";
import {
  BACKSPACE_KEY_INDEX,
  KEYBOARD_KEYS,
  rowShift,
  scaledKeys,
  SPACE_KEY_INDEX,
  SYSTEM_KEY_INDEX,
} from "./keyboardKeys";

interface ScreenKeyboardTexts {
  keyboard: string;
  space: string;
  backspace: string;
  boxKeyboard: string;
  computerKeyboard: string;
}

interface ScreenKeyboardProps {
  text: ScreenKeyboardTexts;
  /** "box" on the Android host; anything else means a computer keyboard. */
  system: string;
  onChar(character: string): void;
  onBackspace(): void;
  onSystem(): void;
}

function keyIndex(element: Element): number {
  const value = element.getAttribute("data-search-key");
  return value === "system" ? SYSTEM_KEY_INDEX : Number(value);
}

function ScreenKeyboardView({ text, system, onChar, onBackspace, onSystem }: ScreenKeyboardProps) {
  const group = useRef<HTMLDivElement>(null);
  const view = useRef<HTMLDivElement>(null);
  const row = useRef<HTMLDivElement>(null);
  const marked = useRef<HTMLElement[]>([]);

  const keyAt = (i: number) =>
    group.current?.querySelector<HTMLElement>(
      `[data-search-key="${i === SYSTEM_KEY_INDEX ? "system" : i}"]`,
    ) ?? null;

  const clearMarks = () => {
    for (const key of marked.current) key.removeAttribute("data-d");
    marked.current = [];
  };

  const slideTo = (anchor: HTMLElement) => {
    const viewElement = view.current;
    const rowElement = row.current;
    if (!viewElement || !rowElement) return;
    viewElement.scrollLeft = 0;
    const { shift, before, after } = rowShift(
      anchor.offsetLeft,
      anchor.offsetWidth,
      rowElement.offsetWidth,
      viewElement.clientWidth,
    );
    rowElement.style.transform = `translateX(${-shift}px)`;
    viewElement.toggleAttribute("data-before", before);
    viewElement.toggleAttribute("data-after", after);
  };

  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const key = (event.target as Element).closest<HTMLElement>("[data-search-key]");
    if (!key) return;
    const i = keyIndex(key);
    clearMarks();
    for (const { index, distance } of scaledKeys(i)) {
      const element = keyAt(index);
      if (!element) continue;
      element.setAttribute("data-d", String(distance));
      marked.current.push(element);
    }
    const anchor = i === SYSTEM_KEY_INDEX ? keyAt(BACKSPACE_KEY_INDEX) : key;
    if (anchor) slideTo(anchor);
  };

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget as Node | null;
    if (!next || !group.current?.contains(next)) clearMarks();
  };

  const press = (event: { currentTarget: HTMLElement }) => {
    const key = event.currentTarget;
    const i = keyIndex(key);
    group.current?.querySelector("[data-search-last]")?.removeAttribute("data-search-last");
    key.setAttribute("data-search-last", "");
    if (i === BACKSPACE_KEY_INDEX) onBackspace();
    else onChar(i === SPACE_KEY_INDEX ? " " : KEYBOARD_KEYS[i]);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
    const key = (event.target as Element).closest?.("[data-search-key]");
    if (!key || key !== event.target) return;
    if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
      event.preventDefault();
      const target = keyIndex(key) + (event.key === "ArrowLeft" ? -1 : 1);
      if (target > SYSTEM_KEY_INDEX) return;
      if (target >= 0) keyAt(target)?.focus({ preventScroll: true });
      else if (!isKeyRepeat(event)) focusParentRegion("content");
    } else if (Array.from(event.key).length === 1) {
      // A physical keyboard types straight into the search.
      event.preventDefault();
      onChar(event.key.toLowerCase());
    } else if (event.key === "Backspace") {
      event.preventDefault();
      onBackspace();
    }
  };

  return (
    <div
      ref={group}
      role="group"
      aria-label={text.keyboard}
      data-search-keyboard=""
      className="flex items-center gap-[0.7rem]"
      onFocus={onFocus}
      onBlur={onBlur}
      onKeyDown={onKeyDown}
    >
      <div
        ref={view}
        className="sk-view group relative min-w-0 flex-1 overflow-hidden"
        data-after=""
      >
        <div ref={row} className="relative flex w-max">
          {KEYBOARD_KEYS.map((character, i) => (
            <button
              key={character}
              type="button"
              data-search-key={i}
              aria-label={character}
              className={
                character === "0"
                  ? "sk-key ml-[0.7rem] w-[2.4rem] shrink-0"
                  : "sk-key w-[2.4rem] shrink-0"
              }
              onClick={press}
            >
              <span className="sk-glyph">{character}</span>
            </button>
          ))}
          <button
            type="button"
            data-search-key={SPACE_KEY_INDEX}
            aria-label={text.space}
            title={text.space}
            className="sk-key ml-[0.7rem] w-[3.6rem] shrink-0"
            onClick={press}
          >
            <Space aria-hidden="true" className="sk-glyph" />
          </button>
          <button
            type="button"
            data-search-key={BACKSPACE_KEY_INDEX}
            aria-label={text.backspace}
            title={text.backspace}
            className="sk-key w-[3rem] shrink-0"
            onClick={press}
          >
            <Delete aria-hidden="true" className="sk-glyph" />
          </button>
        </div>
        <span
          aria-hidden="true"
          className="pointer-events-none absolute inset-y-0 left-0 w-[1.5rem] bg-gradient-to-r from-stage to-transparent opacity-0 group-data-[before]:opacity-100"
        />
        <span
          aria-hidden="true"
          className="pointer-events-none absolute inset-y-0 right-0 w-[2.5rem] bg-gradient-to-l from-stage to-transparent opacity-0 group-data-[after]:opacity-100"
        />
      </div>
      <button
        type="button"
        data-search-key="system"
        aria-label={system === "box" ? text.boxKeyboard : text.computerKeyboard}
        title={system === "box" ? text.boxKeyboard : text.computerKeyboard}
        className="sk-key sk-system w-[3rem] shrink-0"
        onClick={onSystem}
      >
        <Keyboard aria-hidden="true" className="sk-glyph" />
      </button>
    </div>
  );
}

export const ScreenKeyboard = memo(ScreenKeyboardView);
