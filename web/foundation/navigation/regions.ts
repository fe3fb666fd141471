// Focus regions of the screen and the moves between them: entering a region picks
// its remembered, marked or first sensible element; Back climbs to the parent region.
import { getFocusMemory, screenMemoryKey } from "./focusMemory";
import { focusables } from "./focusables";
import { preferPressedToggle } from "./toggles";

export type TvRegion = "menu" | "categories" | "content" | "settings";

const TV_REGIONS: readonly TvRegion[] = ["menu", "categories", "content", "settings"];

const regionParents: Readonly<Record<TvRegion, TvRegion | undefined>> = {
  menu: undefined,
  categories: "menu",
  content: "categories",
  settings: "categories",
};

export const TV_ENTER_EVENT = "tv-enter";
export const SETTINGS_FOCUS_MEMORY = "settings-focus";

const REGION_SELECTOR = TV_REGIONS.map((name) => `[data-tv-region="${name}"]`).join(", ");

function isTvRegion(value: unknown): value is TvRegion {
  return typeof value === "string" && (TV_REGIONS as readonly string[]).includes(value);
}

/** The first element in document order with the region's name. */
export function regionElement(name: TvRegion): HTMLElement | null {
  if (typeof document === "undefined") return null;
  return document.querySelector<HTMLElement>(`[data-tv-region="${name}"]`);
}

/** The nearest enclosing region of an element. */
export function enclosingRegion(element: unknown): HTMLElement | null {
  if (!(element instanceof Element)) return null;
  return element.closest<HTMLElement>(REGION_SELECTOR);
}

export function regionOf(element: unknown): TvRegion | undefined {
  const name = enclosingRegion(element)?.getAttribute("data-tv-region");
  return isTvRegion(name) ? name : undefined;
}

function isTextField(element: Element): boolean {
  if (element instanceof HTMLTextAreaElement) return true;
  return (
    element instanceof HTMLInputElement && !["range", "checkbox", "radio"].includes(element.type)
  );
}

function excluded(element: Element, name: TvRegion): boolean {
  if (element.matches("[data-tv-not-first], .g-danger")) return true;
  return name === "settings" && isTextField(element);
}

const FALLBACK =
  'button:not([disabled]), input:not([disabled]):not([type="hidden"]), [tabindex="0"]';

function firstElement(region: HTMLElement, name: TvRegion): HTMLElement | null {
  if (name === "settings") {
    const remembered =
      focusables(region)[getFocusMemory(screenMemoryKey(SETTINGS_FOCUS_MEMORY)).index];
    if (remembered && !excluded(remembered, name)) return remembered;
  }
  const selected = region.querySelector<HTMLElement>('[data-tv-selected="true"]');
  if (selected) return selected;
  const candidates = Array.from(region.querySelectorAll<HTMLElement>(FALLBACK));
  return candidates.find((element) => !excluded(element, name)) ?? candidates[0] ?? null;
}

/** Moves focus into the region; false only when no element carries its name. */
export function focusRegion(name: TvRegion): boolean {
  const region = regionElement(name);
  if (!region) return false;
  const root = region.hasAttribute("data-catalog-root")
    ? region
    : (region.querySelector<HTMLElement>("[data-catalog-root]") ?? region);
  const enter = new CustomEvent(TV_ENTER_EVENT, { cancelable: true, bubbles: false });
  // A listener that cancels the event has placed focus itself.
  if (!root.dispatchEvent(enter)) return true;
  const found = firstElement(region, name);
  const target = found ? preferPressedToggle(found) : region;
  target.focus({ preventScroll: true });
  target.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  return true;
}

/** For a view change: the target region is rendered only on the next frame. */
export function focusRegionNextFrame(name: TvRegion): void {
  requestAnimationFrame(() => focusRegion(name));
}

/** Focuses the nearest ancestor region that exists; "menu" without a name. */
export function focusParentRegion(name?: TvRegion): void {
  if (!name) {
    focusRegion("menu");
    return;
  }
  for (let parent = regionParents[name]; parent; parent = regionParents[parent]) {
    if (focusRegion(parent)) return;
  }
}
