// Ratings on the 10-point scale, from `rating` or from twice `rating_5based`.

import { numberField, type CatalogItem } from "./sortingItem";

/** The rating the "rating" order sorts by: positive, not capped. */
export function sortRating(item: CatalogItem): number | undefined {
  const rating = numberField(item.rating);
  if (rating > 0 && Number.isFinite(rating)) return rating;
  const fiveBased = numberField(item.rating_5based) * 2;
  return fiveBased > 0 && Number.isFinite(fiveBased) ? fiveBased : undefined;
}

/** The rating when it is a plausible mark out of 10 (above 0, at most 10). */
export function ratingOutOf10(item: CatalogItem): number | undefined {
  const rating = sortRating(item);
  return rating !== undefined && rating <= 10 ? rating : undefined;
}

/** One decimal at most, no trailing zeros (*7.5*, *8*); empty for a value that is no mark. */
export function formatRating(value: unknown): string {
  if (typeof value !== "number" || !(value > 0 && value <= 10)) return "";
  return String(Math.round(value * 10) / 10);
}
