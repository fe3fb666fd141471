// The keys that choose, and how long OK is held for its second meaning.
export const SELECT_KEYS: ReadonlySet<string> = new Set(["Enter", "OK", "Select", "Accept", " "]);
export const LONG_PRESS_MS = 700;
/** A held key repeats; a new press within this time is the same press. */
export const LONG_PRESS_REPEAT_GUARD_MS = 3000;

/** The select keys that also commit typed digits (space does not). */
export const COMMIT_KEYS: ReadonlySet<string> = new Set(["Enter", "OK", "Select", "Accept"]);

export const isSelectKey = (key: string) => SELECT_KEYS.has(key);
