// Up and Down in a text field leave the field instead of moving its caret, so the remote
// can get past a form.
import { focusables, isTextInput } from "../foundation/navigation/focusables";
import { enclosingRegion } from "../foundation/navigation/regions";
import { moveSpatially } from "../foundation/navigation/spatial";

interface FieldKeyEvent {
  key: string;
  target: EventTarget | null;
  preventDefault(): void;
  stopPropagation(): void;
}

export function handleFieldArrowKeys(event: FieldKeyEvent): void {
  const { key, target } = event;
  if (key !== "ArrowUp" && key !== "ArrowDown") return;
  if (!isTextInput(target) || !(target instanceof Element)) return;
  // Inside a dialog the dialog is the field's region: the page behind it is out of reach.
  const container = target.closest("dialog") ?? enclosingRegion(target);
  if (!container || !focusables(container).length) return;
  event.preventDefault();
  event.stopPropagation();
  moveSpatially(container, key);
}
