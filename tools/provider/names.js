// Word pools for generated catalogues: provider-style tags, several languages
// and scripts, quality words. All names are made up.

export const REGIONS = [
  { tag: "FR", lang: "fr" },
  { tag: "DE", lang: "de" },
  { tag: "UK", lang: "en" },
  { tag: "IT", lang: "it" },
  { tag: "ES", lang: "es" },
  { tag: "AR", lang: "ar" },
  { tag: "RU", lang: "ru" },
  { tag: "TR", lang: "tr" },
  { tag: "GR", lang: "el" },
  { tag: "JP", lang: "ja" },
  { tag: "CH", lang: "de" },
  { tag: "BE", lang: "fr" },
];

/** Ways providers write a region tag in front of a name. */
export const TAG_FORMS = [
  (t) => `${t}| `,
  (t) => `|${t}| `,
  (t) => `${t}: `,
  (t) => `[${t}] `,
  (t) => `${t} - `,
];

export const LIVE_THEMES = {
  fr: [
    "GÉNÉRALISTES",
    "SPORTS",
    "INFOS",
    "JEUNESSE",
    "CINÉMA",
    "DOCUMENTAIRES",
    "MUSIQUE",
    "RÉGIONS, LOCALES",
  ],
  de: ["Allgemein", "Sport", "Nachrichten", "Kinder", "Filme", "Dokus", "Musik"],
  en: ["General", "Sports", "News", "Kids", "Movies", "Documentary", "Music"],
  it: ["Generalisti", "Sport", "Notizie", "Bambini", "Cinema", "Documentari"],
  es: ["Generales", "Deportes", "Noticias", "Infantil", "Cine"],
  ar: ["عام", "رياضة", "أخبار", "أطفال", "أفلام"],
  ru: ["Общие", "Спорт", "Новости", "Детские", "Кино"],
  tr: ["Ulusal", "Spor", "Haber", "Çocuk", "Sinema"],
  el: ["Γενικά", "Αθλητικά", "Ειδήσεις", "Παιδικά"],
  ja: ["総合", "スポーツ", "ニュース", "アニメ"],
};

export const CHANNEL_WORDS = {
  fr: [
    "Canal Nord",
    "Info Continu",
    "Sport Arène",
    "Ciné Club",
    "Découverte",
    "Jeunesse+",
    "Musique Live",
    "Côte Sud",
  ],
  de: [
    "Kanal Eins",
    "Nachrichten 24",
    "Sportwelt",
    "Kino Welt",
    "Wissen",
    "Kinderland",
    "Alpen TV",
  ],
  en: [
    "First Channel",
    "News Now",
    "Sport Zone",
    "Movie House",
    "Discovery Lab",
    "Kids Planet",
    "Music Box",
  ],
  it: ["Canale Uno", "Notizie 24", "Sport Italia", "Cinema Uno", "Scoperta", "Bimbi TV"],
  es: ["Canal Sol", "Noticias Hoy", "Deportes Más", "Cine Oro", "Infantil TV"],
  ar: ["قناة الشرق", "أخبار اليوم", "رياضة بلس", "سينما العرب", "أطفال"],
  ru: ["Первый Север", "Новости 24", "Спорт Плюс", "Кино Мир", "Детский"],
  tr: ["Kanal Bir", "Haber Türk Hat", "Spor Saati", "Sinema Evi", "Çocuk Dünyası"],
  el: ["Κανάλι Ένα", "Ειδήσεις Τώρα", "Αθλητικό Κανάλι", "Σινεμά"],
  ja: ["東京ニュース", "スポーツ一番", "映画チャンネル", "アニメ館"],
};

export const LIVE_QUALITIES = ["", "SD", "HD", "FHD", "4K", "HEVC", "HD+", "UHD"];

export const MOVIE_CATEGORY_THEMES = {
  fr: ["FILMS", "FILMS 4K", "NOUVEAUTÉS", "ACTION", "COMÉDIE", "ANIMATION", "VOSTFR"],
  de: ["Filme", "Filme 4K", "Neu", "Action", "Komödie", "Animation"],
  en: ["Movies", "Movies 4K", "New Releases", "Action", "Comedy", "Animation"],
  it: ["Film", "Film 4K", "Novità", "Azione", "Commedia"],
  es: ["Películas", "Estrenos", "Acción"],
  ar: ["أفلام", "أفلام عربية", "أكشن"],
  ru: ["Фильмы", "Новинки", "Боевики"],
  tr: ["Filmler", "Yeni Filmler"],
  el: ["Ταινίες"],
  ja: ["映画", "アニメ映画"],
};

export const SERIES_CATEGORY_THEMES = {
  fr: ["SÉRIES", "SÉRIES VOSTFR", "SÉRIES JEUNESSE", "DOCS & SÉRIES"],
  de: ["Serien", "Serien Neu"],
  en: ["TV Shows", "Series", "Kids Series"],
  it: ["Serie TV"],
  es: ["Series"],
  ar: ["مسلسلات"],
  ru: ["Сериалы"],
  tr: ["Diziler"],
  el: ["Σειρές"],
  ja: ["ドラマ"],
};

export const TITLE_FIRST = {
  fr: ["Le Dernier", "La Nuit du", "Les Ombres de", "Un Été à", "Le Secret de", "Mission"],
  de: ["Der letzte", "Die Nacht von", "Das Geheimnis von", "Ein Sommer in"],
  en: ["The Last", "Night of the", "Shadows of", "Return to", "The Secret of", "Beyond the"],
  it: ["L'ultimo", "La notte di", "Il segreto di", "Ritorno a"],
  es: ["El último", "La noche de", "El secreto de"],
  ar: ["الليلة", "سر", "العودة إلى"],
  ru: ["Последний", "Ночь в", "Тайна"],
  tr: ["Son", "Gece", "Sır"],
  el: ["Ο τελευταίος", "Η νύχτα"],
  ja: ["最後の", "夜の", "秘密の"],
};

export const TITLE_SECOND = {
  fr: ["Voyage", "Phare", "Marseille", "Dragon", "Hiver", "Rivage", "Silence", "Empire"],
  de: ["Reise", "Leuchtturm", "Berlin", "Drache", "Winter", "Ufer"],
  en: ["Journey", "Lighthouse", "Frontier", "Dragon", "Winter", "Horizon", "Kingdom", "River"],
  it: ["Viaggio", "Faro", "Roma", "Drago", "Inverno"],
  es: ["Viaje", "Faro", "Madrid", "Dragón"],
  ar: ["الصحراء", "البحر", "المدينة"],
  ru: ["Путь", "Маяк", "Зима", "Дракон"],
  tr: ["Yolculuk", "Deniz", "Kış"],
  el: ["Ταξίδι", "Φάρος", "Χειμώνας"],
  ja: ["旅", "灯台", "冬", "竜"],
};

export const MOVIE_TAGS = [
  "",
  "",
  "",
  "4K",
  "MULTI",
  "VOSTFR",
  "1080p",
  "HDR",
  "FHD",
  "VF",
  "TRUEFRENCH",
  "HEVC",
];
export const GENRES = [
  "Drame",
  "Action",
  "Comédie",
  "Thriller",
  "Animation",
  "Documentaire",
  "Science-Fiction",
];
export const PEOPLE = [
  "Ana Petit",
  "Jonas Weber",
  "Marco Bianchi",
  "Lena Novak",
  "Sami Haddad",
  "Yuki Mori",
  "Chris Dale",
];
export const EXTENSIONS = ["mp4", "mp4", "mkv", "mkv", "avi"];
