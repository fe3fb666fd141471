// What the catalogue page remembers beyond one showing: the phone pane per view and the
// counter whose new value sends a poster grid back to its top.
import type { CatalogueKind } from "./catalogueKinds";

export type CataloguePane = "categories" | "content";

export const paneMemory = new Map<string, CataloguePane>();

export function paneMemoryKey(
  source: string | null,
  subscription: string | null,
  kind: CatalogueKind,
  replay: boolean,
): string {
  return JSON.stringify([source, subscription, kind, replay]);
}

let listKey = 0;

export function nextListKey(): number {
  return ++listKey;
}
