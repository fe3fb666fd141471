// Shapes shared by every text table of the interface.

/** A table with the same groups and keys as the reference one, any text in each. */
export type TextShape<T> = {
  readonly [K in keyof T]: T[K] extends string ? string : TextShape<T[K]>;
};

/** Values put into a text's "{name}" placeholders, already formatted by the caller. */
export type PlaceholderValues = Readonly<Record<string, string | number>>;
