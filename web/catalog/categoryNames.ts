// Category names reduced to plain capitals for language matching.

const COMBINING_MARKS = /[\u0300-\u036f]/g;
const NOT_ALNUM = /[^A-Z0-9]+/g;

/** Without accents, upper-cased, runs of other characters as one space, padded by a space each side. */
export function normalizeCategoryName(text: string): string {
  const upper = text.normalize("NFD").replace(COMBINING_MARKS, "").toUpperCase();
  return " " + upper.replace(NOT_ALNUM, " ").trim() + " ";
}
