// Whether a category or title name marks adult content.

const TITLE_WORDS = [
  "adult(?:[aeio]s?|s)?",
  "x{3,}",
  "porn(?!ic)[a-z]*",
  "eroti[cqks][a-z]*",
  "sex(?:y|film[a-z]*|kino[a-z]*|movies?|videos?|clips?)?",
  "hentai",
  "dorcel",
  "brazzers",
  "films?\\s+x(?![-0-9])",
];

const CATEGORY_WORDS = [
  ...TITLE_WORDS,
  "erwachsen[a-z]*",
  "sex[eo]",
  "sesso",
  "charme",
  "v\\.?\\s*m\\.?\\s*18",
  "ab\\s*18(?![0-9:.]|\\s*(?:uhr|monat))",
  "fsk\\s*18(?![0-9])",
  "(?:interdite?s?|deconseillee?s?)\\s+aux\\s+moins\\s+de\\s+18",
  "classee?s?\\s+x(?![-0-9])",
];

const MARKS = ["(^|[^0-9])18\\s*\\+", "\\+\\s*18([^0-9]|$)", "\u{1F51E}"];

function pattern(words: readonly string[], extra: readonly string[]): RegExp {
  const list = `(^|[^a-z])(${words.join("|")})([^a-z]|$)`;
  return new RegExp([list, ...MARKS, ...extra].join("|"), "iu");
}

const TITLE_PATTERN = pattern(TITLE_WORDS, []);
const CATEGORY_PATTERN = pattern(CATEGORY_WORDS, ["(^|[\\s|(\\[])-18(?![0-9:.]|\\s*h)"]);

// Young-adult and adult-contemporary labels are not adult.
const NOT_ADULT =
  /(young|jeunes?|giovani|junge[nr]?)\s+(adult|erwachsen)[a-z]*|adult\s+contemporary/gu;

function normalise(text: string): string {
  return text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(NOT_ADULT, " ");
}

export function isAdultText(text: unknown, options: { title?: boolean } = {}): boolean {
  if (typeof text !== "string" || text === "") return false;
  const normal = normalise(text);
  return (options.title ? TITLE_PATTERN : CATEGORY_PATTERN).test(normal);
}

const categoryVerdicts = new WeakMap<object, { name: unknown; adult: boolean }>();

/** The category-mode test of a category's name, remembered per category record. */
export function isAdultCategory(category: { category_name?: unknown }): boolean {
  const known = categoryVerdicts.get(category);
  if (known && known.name === category.category_name) return known.adult;
  const adult = isAdultText(category.category_name);
  categoryVerdicts.set(category, { name: category.category_name, adult });
  return adult;
}
