// The query field: read-only under the on-screen keyboard, writable on touch screens and in
// system-keyboard mode, where Enter, Arrow Down or Escape hand the query back.
import { useEffect, useRef, type KeyboardEvent } from "react";
import { isAndroidShell } from "../../foundation/native/environment";
import { nativePlayer } from "../../foundation/native/nativePlayer";

interface SearchFieldProps {
  value: string;
  hint: string;
  touch: boolean;
  systemMode: boolean;
  onType: (text: string) => void;
  onSystemMode: (on: boolean) => void;
  /** The query is done: remember it, commit it, move on. */
  onDone: () => void;
}

const SHRUNK_PX = 60;
const BACK_PX = 8;

/** On Android the system keyboard mode ends when the window grows back after shrinking. */
function useKeyboardHeightWatch(on: boolean, end: () => void): void {
  useEffect(() => {
    if (!on || !isAndroidShell) return;
    const start = window.innerHeight;
    let shrunk = false;
    const onResize = () => {
      const height = window.innerHeight;
      if (start - height > SHRUNK_PX) shrunk = true;
      else if (shrunk && Math.abs(start - height) <= BACK_PX) end();
    };
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, [on, end]);
}

export function SearchField(props: SearchFieldProps) {
  const { value, hint, touch, systemMode, onType, onSystemMode, onDone } = props;
  const input = useRef<HTMLInputElement>(null);
  const writable = touch || systemMode;

  useEffect(() => {
    if (!systemMode) return;
    input.current?.focus();
    if (!isAndroidShell) return;
    nativePlayer.showKeyboard().catch(() => {});
    return () => {
      nativePlayer.hideKeyboard().catch(() => {});
    };
  }, [systemMode]);

  const endMode = useRef(() => onSystemMode(false));
  endMode.current = () => onSystemMode(false);
  useKeyboardHeightWatch(systemMode, () => endMode.current());

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    const { key } = event;
    if (touch) {
      if (key === "Enter") {
        event.preventDefault();
        onDone();
        input.current?.blur();
      }
      return;
    }
    if (!systemMode) {
      if (key === "Enter") {
        event.preventDefault();
        onSystemMode(true);
      }
      return;
    }
    if (key === "Enter" || key === "ArrowDown" || key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      onSystemMode(false);
      onDone();
    } else if (key === "ArrowUp") {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  return (
    <div className="search-field relative flex min-h-12 items-center rounded-xl border border-line bg-panel px-4 text-xl">
      <input
        ref={input}
        data-search-field=""
        value={value}
        placeholder={hint}
        readOnly={!writable}
        size={Math.max(hint.length, [...value].length + 1)}
        autoCapitalize="off"
        autoCorrect="off"
        autoComplete="off"
        spellCheck={false}
        enterKeyHint="search"
        className="min-w-0 bg-transparent outline-none"
        onChange={(event) => onType(event.target.value)}
        onKeyDown={onKeyDown}
        onClick={() => {
          if (!writable) onSystemMode(true);
        }}
        onBlur={() => {
          if (systemMode) onSystemMode(false);
        }}
      />
      {!writable && value ? (
        <span aria-hidden="true" className="search-caret ml-0.5 h-6 w-0.5 animate-pulse bg-ink" />
      ) : null}
    </div>
  );
}
