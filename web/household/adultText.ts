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

// The no-under-18 sign U+1F51E, as its two UTF-16 units.
const MARKS = ["(^|[^0-9])18\\s*\\+", "\\+\\s*18([^0-9]|$)", "\uD83D\uDD1E"];

function pattern(words: readonly string[], extra: readonly string[]): RegExp {
  const list = `(^|[^a-z])(${words.join("|")})([^a-z]|$)`;
  // The text is already folded to lower case after NFKD, which also turns the two letters that
  // fold into ASCII (long s, Kelvin sign) into plain ones: without the i and u flags the
  // patterns answer the same and run on the engines' fast one-byte paths.
  return new RegExp([list, ...MARKS, ...extra].join("|"));
}

const TITLE_PATTERN = pattern(TITLE_WORDS, []);
const CATEGORY_PATTERN = pattern(CATEGORY_WORDS, ["(^|[\\s|(\\[])-18(?![0-9:.]|\\s*h)"]);

// Young-adult and adult-contemporary labels are not adult.
const NOT_ADULT =
  /(young|jeunes?|giovani|junge[nr]?)\s+(adult|erwachsen)[a-z]*|adult\s+contemporary/g;

// Every word and mark above holds one of these pieces: a text without any cannot match, and
// most titles of a catalogue have none, so the full patterns rarely run.
const TITLE_PIECES = /adult|xxx|porn|erot|sex|hentai|dorcel|brazzers|film|18|\uD83D\uDD1E/;
const CATEGORY_PIECES =
  /adult|xxx|porn|erot|sex|hentai|dorcel|brazzers|film|18|\uD83D\uDD1E|erwachsen|sesso|charme|class/;

const ASCII = /^[^\u0080-\uffff]*$/;

function folded(text: string): string {
  // Plain ASCII has nothing for NFKD to change.
  const base = ASCII.test(text) ? text : text.normalize("NFKD").replace(/[\u0300-\u036f]/g, "");
  return base.toLowerCase();
}

export function isAdultText(text: unknown, options: { title?: boolean } = {}): boolean {
  if (typeof text !== "string" || text === "") return false;
  const lower = folded(text);
  if (!(options.title ? TITLE_PIECES : CATEGORY_PIECES).test(lower)) return false;
  const normal = lower.replace(NOT_ADULT, " ");
  return (options.title ? TITLE_PATTERN : CATEGORY_PATTERN).test(normal);
}

// Category names are few and repeat across lists and reloads; a plain map by name costs far
// less than one keyed by record. Cleared when full, so it stays small.
const categoryVerdicts = new Map<string, boolean>();
const MAX_CATEGORY_VERDICTS = 50_000;

/** The category-mode test of a category's name, remembered by name. */
export function isAdultCategory(category: { category_name?: unknown }): boolean {
  const name = category.category_name;
  if (typeof name !== "string") return false;
  let adult = categoryVerdicts.get(name);
  if (adult === undefined) {
    adult = isAdultText(name);
    if (categoryVerdicts.size >= MAX_CATEGORY_VERDICTS) categoryVerdicts.clear();
    categoryVerdicts.set(name, adult);
  }
  return adult;
}
