// Favourite channels from the live list and the player: toggling with its message, and
// moving one favourite next to another.
import { appStore } from "../../household/state/store";
import { channelVariants } from "../../catalog/channelVariants";
import { preferredVariant } from "../../catalog/channelChoice";
import { variantCount } from "../../catalog/channelRows";
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream } from "../../catalog/types";
import { mainText } from "../../i18n/main";

export function toggleFavouriteChannel(channel: LiveStream): string {
  const state = appStore.getState();
  const was = state.favorites.includes(channel.stream_id);
  state.toggleFavorite(channel.stream_id);
  const name = displayTitle(channel.name, "live");
  return mainText(state.locale, was ? "favRemoved" : "favAdded", { name });
}

/** Moves `id` just after (direction > 0) or before `neighbour` in the favourites. */
export function moveFavourite(id: number, neighbour: number, direction: number): void {
  const { favorites, setFavorites } = appStore.getState();
  if (!favorites.includes(id) || id === neighbour) return;
  const rest = favorites.filter((f) => f !== id);
  const at = rest.indexOf(neighbour);
  if (at < 0) return;
  rest.splice(direction > 0 ? at + 1 : at, 0, id);
  setFavorites(rest);
}

/** The channel a long press toggles: a favourite variant of the row (removed), else the remembered one. */
export function favouriteToToggle(row: LiveStream, rows: readonly LiveStream[]): LiveStream {
  const state = appStore.getState();
  if (variantCount(rows, row) < 2) return row;
  const favourites = new Set(state.favorites);
  const favourite = channelVariants(row, state).find((c) => favourites.has(c.stream_id));
  return favourite ?? preferredVariant(row, rows, state);
}

/** A row is a favourite when any of its variants is. */
export function isFavouriteRow(
  row: LiveStream,
  rows: readonly LiveStream[],
  favourites: ReadonlySet<number>,
): boolean {
  if (variantCount(rows, row) < 2) return favourites.has(row.stream_id);
  return channelVariants(row, appStore.getState()).some((c) => favourites.has(c.stream_id));
}
