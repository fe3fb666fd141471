// Focus for a step that has just finished: the screen reader and the remote land on what
// comes next, once the new content is in.
import { useEffect } from "react";

const focusWhenDelay = 80;

export function useFocusWhen(condition: boolean, selector: string): void {
  useEffect(() => {
    if (!condition) return;
    const timer = setTimeout(() => {
      const dialogs = document.querySelectorAll("dialog[open]");
      const dialog = dialogs[dialogs.length - 1] ?? document;
      dialog.querySelector<HTMLElement>(selector)?.focus({ preventScroll: true });
    }, focusWhenDelay);
    return () => clearTimeout(timer);
  }, [condition, selector]);
}
