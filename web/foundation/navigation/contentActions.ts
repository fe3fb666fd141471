// Header actions of a list: the region's buttons marked as content actions that come
// before the list.
import { enclosingRegion } from "./regions";
import { focusables } from "./focusables";

export function precedingContentActions(list: HTMLElement): HTMLElement[] {
  const region = enclosingRegion(list);
  if (!region || region === list) return [];
  return focusables(region).filter(
    (element) =>
      element.hasAttribute("data-content-action") &&
      !list.contains(element) &&
      (element.compareDocumentPosition(list) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0,
  );
}
