// Entering a row of toggle buttons (a segmented choice) from outside lands on the chosen
// option; a move that starts inside the row goes where the geometry leads.

function isPressedButton(element: Element): element is HTMLButtonElement {
  return (
    element instanceof HTMLButtonElement &&
    !element.disabled &&
    element.getAttribute("aria-pressed") === "true"
  );
}

export function preferPressedToggle(element: HTMLElement, from?: Element | null): HTMLElement {
  const parent = element.parentElement;
  if (element.getAttribute("aria-pressed") !== "false" || !parent) return element;
  if (from && parent.contains(from)) return element;
  const pressed = Array.from(parent.children).filter(
    (sibling) => sibling !== element && isPressedButton(sibling),
  );
  return pressed.length === 1 ? (pressed[0] as HTMLElement) : element;
}
