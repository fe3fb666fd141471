// Household records kept in the central state.

export interface Viewer {
  /** 1 to 40 letters, digits, "_" or "-". */
  id: string;
  /** At most 30 characters. */
  name: string;
  /** Palette index 0 to 5. */
  color: number;
  avatar?: string;
  avatarAt?: number;
  kids: boolean;
  /** Milliseconds of the last change; 0 for a viewer never edited. */
  at: number;
  deleted?: true;
}

export type CategoryState = "shown" | "hidden" | "locked";

export interface CategoryPrefs {
  states: Record<string, CategoryState>;
  order: string[];
  at: number;
}

export interface ParentalPin {
  /** 64 lower-case hexadecimal digits, or "" once removed. */
  hash: string;
  at: number;
}
