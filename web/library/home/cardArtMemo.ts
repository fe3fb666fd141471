// The art the home screen last computed per card, for the page's life; the snapshot keeps it.
import type { ArtSource } from "./snapshot";

export interface CardArt {
  backdrop?: string;
  backdropFrom?: ArtSource;
  plot?: string;
  plotFrom?: ArtSource;
  year?: string;
  minutes?: number;
  genres?: string;
  genresFrom?: ArtSource;
}

/** Snapshot key → the card's last art. */
export const cardArtMemo = new Map<string, CardArt>();
