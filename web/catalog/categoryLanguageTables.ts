// Fixed tables for reading a category's language from its name.

const list = (words: string) => words.split(" ");

/** Regions whose localised names are indexed. */
export const regionCodes: readonly string[] = list(
  "AD AE AF AG AI AL AM AO AR AS AT AU AW AZ BA BB BD BE BF BG BH BI BJ BM BN BO BR BS BT BW BY BZ CA CD CF CG " +
    "CH CI CK CL CM CN CO CR CU CV CY CZ DE DJ DK DM DO DZ EC EE EG ER ES ET FI FJ FM FO FR GA GB GD GE GF GH GI " +
    "GL GM GN GP GQ GR GT GU GW GY HK HN HR HT HU ID IE IL IN IQ IR IS IT JM JO JP KE KG KH KM KN KP KR KW KY KZ " +
    "LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MG MK ML MM MN MO MQ MR MT MU MV MW MX MY MZ NA NC NE NG NI NL " +
    "NO NP NZ OM PA PE PF PG PH PK PL PR PS PT PY QA RE RO RS RU RW SA SB SC SD SE SG SI SK SL SM SN SO SR SS ST " +
    "SV SY SZ TD TG TH TJ TL TM TN TO TR TT TW TZ UA UG US UY UZ VE VN VU WS XK YE YT ZA ZM ZW",
);

/** The language of a region (regions without a single language have a pseudo code). */
export const regionLanguages: ReadonlyMap<string, string> = (() => {
  const m = new Map<string, string>();
  const rows: [string, string][] = [
    ["fr", "FR MC RE GP MQ GF PF NC YT"],
    ["en", "GB US IE AU NZ JM"],
    ["de", "DE AT LI"],
    ["it", "IT SM"],
    ["es", "ES MX AR CO CL PE VE EC GT CU BO DO HN PY SV NI CR PA UY PR"],
    ["pt", "PT BR AO MZ CV"],
    ["ar", "MA DZ TN LY EG SA AE QA KW BH OM YE JO LB SY IQ PS SD MR"],
    ["el", "GR CY"],
    ["sq", "AL XK"],
    ["ro", "RO MD"],
    ["sr", "RS ME"],
    ["zh", "CN TW HK"],
    ["x-ch", "CH"],
    ["x-be", "BE"],
    ["x-ca", "CA"],
    ["x-lu", "LU"],
    ["x-in", "IN"],
  ];
  for (const [language, regions] of rows) for (const r of list(regions)) m.set(r, language);
  const singles =
    "nl NL tr TR pl PL ru RU sv SE no NO da DK fi FI is IS hu HU cs CZ sk SK bg BG hr HR sl SI mk MK bs BA " +
    "uk UA be BY lt LT lv LV et EE fa IR ur PK bn BD ja JP ko KR vi VN th TH id ID ms MY he IL hy AM ka GE " +
    "az AZ kk KZ uz UZ so SO am ET";
  const pairs = list(singles);
  for (let i = 0; i < pairs.length; i += 2) m.set(pairs[i + 1], pairs[i]);
  return m;
})();

/** Languages whose localised names are indexed. */
export const languageCodes: readonly string[] = list(
  "af am ar az be bg bn bs ca cs cy da de el en es et eu fa fi fr ga gl gu ha he hi hr hu hy id ig is it ja ka " +
    "kk km kn ko ku ky lo lt lv mk ml mn mr ms mt my ne nl no pa pl ps pt ro ru si sk sl so sq sr sv sw ta te th " +
    "tl tr uk ur uz vi wo yo zh zu",
);

/** Names in their own language and common aliases, already normalised. */
export const nativeCountryNames: readonly (readonly [string, string])[] = (() => {
  const rows: [string, string[]][] = [
    ["el", ["ELLADA", "ELLAS"]],
    ["sq", ["SHQIPERIA", "SHQIP"]],
    ["hu", ["MAGYAR", "MAGYARORSZAG"]],
    ["cs", ["CESKO", "CESKA"]],
    ["x-ch", ["SCHWEIZ", "SVIZZERA"]],
    ["es", ["ESPANA", "LATINO", "LATINA", "LATAM"]],
    ["ar", ["MAGHREB", "MAGHRIB", "ARAB", "ARABE", "ARABIA"]],
    ["fa", ["FARSI", "PERSIAN"]],
    ["ku", ["KURDISTAN", "KURD"]],
    ["x-002", ["AFRICA", "AFRIQUE", "AFRIKA", "AFRICAN", "AFRICAINE"]],
    ["x-142", ["ASIA", "ASIE", "ASIAN"]],
    ["x-yu", ["BALKAN", "BALKANS", "EXYU", "EX YU", "YUGO"]],
    ["sv", ["SVERIGE"]],
    ["no", ["NORGE"]],
    ["da", ["DANMARK"]],
    ["fi", ["SUOMI"]],
    ["pl", ["POLSKA"]],
    ["tr", ["TURKIYE"]],
    ["hr", ["HRVATSKA"]],
    ["sr", ["SRBIJA"]],
    ["bs", ["BOSNA"]],
    ["sl", ["SLOVENIJA"]],
    ["nl", ["NEDERLAND"]],
    ["x-be", ["BELGIE"]],
    ["de", ["OSTERREICH"]],
    ["pt", ["BRASIL"]],
    ["bn", ["BANGLA"]],
  ];
  const out: [string, string][] = [];
  for (const [language, names] of rows) for (const name of names) out.push([name, language]);
  return out;
})();

export const nameIndexLocales: readonly string[] = ["en", "fr", "de", "it", "es", "pt", "nl"];

/** Region names that also mean something else and are never indexed. */
export const ambiguousCountryNames: ReadonlySet<string> = new Set(
  list(
    "JORDAN GEORGIA CHAD GRENADA GRENADE DOMINICA GUINEA NIGER MALI TOGO CUBA PANAMA JAMAICA MONACO",
  ),
);

/** Short language tags of category names. */
export const languageTagCodes: ReadonlyMap<string, string> = (() => {
  const m = new Map<string, string>();
  const rows: [string, string][] = [
    ["fr", "FR FRA VF VFF VFQ VOSTFR QC"],
    ["it", "IT ITA"],
    ["en", "EN ENG UK GB US USA AU IE NZ"],
    ["de", "DE GER DEU AT"],
    ["es", "ES ESP SP LAT MX"],
    ["pt", "PT POR BR"],
    ["nl", "NL NED"],
    ["ar", "AR ARA ARB"],
    ["tr", "TR TUR"],
    ["pl", "PL POL"],
    ["ru", "RU RUS"],
    ["x-ch", "CH SUI"],
    ["x-be", "BE BEL"],
  ];
  for (const [language, tags] of rows) for (const t of list(tags)) m.set(t, language);
  return m;
})();

// JavaScript's \b without the u flag: only ASCII letters, digits and "_" are word
// characters, so an accented letter at the edge of a word is no boundary.
const words = (alternatives: string) => new RegExp(`\\b(?:${alternatives})\\b`, "i");

/** Language names in category names, tried in this order. */
export const languageNamePatterns: readonly (readonly [string, RegExp])[] = [
  ["fr", words("france|french|francais|français|vostfr|quebec|québec")],
  ["it", words("italia|italy|italian|italiano|italiana")],
  ["en", words("english|united kingdom|usa")],
  ["de", words("germany|german|deutsch|deutschland|österreich|osterreich")],
  ["es", words("spain|spanish|españa|espana|español|espanol|latino")],
  ["pt", words("portugal|portugues|português|portuguese|portuguêse|brasil|brazil")],
  ["nl", words("nederland|dutch")],
  ["ar", words("arabic|arab")],
  ["tr", words("turkey|turkish|turk|türk|turkiye|türkiye|turkçe|türkçe")],
  ["pl", words("poland|polska|polish")],
  ["ru", words("russia|russian")],
  ["x-ch", words("suisse|schweiz|svizzera|switzerland|swiss")],
  ["x-be", words("belgique|belgium|belgie|belgië")],
];

/** Short words never read as bare region codes. */
export const notCountryCodes: ReadonlySet<string> = new Set(
  list(
    "4K UHD FHD HD SD HDR VIP NEW TOP PPV VOD TV XXX ADULT MULTI VO SUB DOC KID KIDS BOX LIVE ALL OTT EPG",
  ),
);

export const fixedLanguageNames: ReadonlyMap<string, Readonly<Record<string, string>>> = new Map([
  [
    "x-yu",
    { fr: "Ex-Yougoslavie", de: "Ex-Jugoslawien", en: "Former Yugoslavia", it: "Ex Jugoslavia" },
  ],
]);
