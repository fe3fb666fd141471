// The film or series whose page is open over the catalogue page.
import { create } from "zustand";
import type { Movie, Series } from "../../catalog/types";

export type OpenItem =
  | { kind: "movies"; item: Movie; members?: readonly Movie[] }
  | { kind: "series"; item: Series; members?: readonly Series[] };

export const openItemStore = create<{ item: OpenItem | null }>()(() => ({ item: null }));

export function openItem(item: OpenItem): void {
  openItemStore.setState({ item });
}

export function closeItem(): void {
  if (openItemStore.getState().item !== null) openItemStore.setState({ item: null });
}
