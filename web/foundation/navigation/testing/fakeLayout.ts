// Fixed rectangles for focus-move tests: an element's box is its `data-rect`
// ("left,top,width,height"); elements marked `data-unrendered` have none.
import { setLayoutAdapter, type Rect } from "../layout";

export function installFakeLayout(): () => void {
  return setLayoutAdapter({
    rect(element): Rect {
      const [left, top, width, height] = (element.getAttribute("data-rect") ?? "0,0,0,0")
        .split(",")
        .map(Number);
      return { left, top, width, height };
    },
    rendered: (element) => !element.hasAttribute("data-unrendered"),
  });
}

/** Renders markup into the body and returns a lookup by id. */
export function page(html: string): (id: string) => HTMLElement {
  document.body.innerHTML = html;
  return (id) => {
    const element = document.getElementById(id);
    if (!element) throw new Error(`no #${id}`);
    return element;
  };
}

export function focused(): string | null {
  const active = document.activeElement;
  return active && active !== document.body ? active.id || active.tagName : null;
}
