// The titles, people and seasons of the stand-in, drawn from the loopback provider's own
// title pool: a catalogue entry's TMDB id, title and year find the same title here.
import { baseTitle, itemRng, PEOPLE } from "../provider/index.js";

const ID_FIRST = 1000;
const ID_STEP = 7;
const PERSON_FIRST = 500;

const GENRES = {
  movie: [
    [28, "Action"],
    [12, "Adventure"],
    [35, "Comedy"],
    [18, "Drama"],
    [27, "Horror"],
    [878, "Science Fiction"],
    [53, "Thriller"],
  ],
  tv: [
    [10759, "Action & Adventure"],
    [35, "Comedy"],
    [80, "Crime"],
    [18, "Drama"],
    [10765, "Sci-Fi & Fantasy"],
  ],
};

const FIRST_NAMES = PEOPLE.map((name) => name.split(" ")[0]);
const LAST_NAMES = PEOPLE.map((name) => name.split(" ").slice(1).join(" "));
/** The catalogue's own names first, then their mixes. */
const NAMES = [
  ...PEOPLE,
  ...FIRST_NAMES.flatMap((first) => LAST_NAMES.map((last) => `${first} ${last}`)).filter(
    (name) => !PEOPLE.includes(name),
  ),
];

const PERSON_COUNT = 1000;

/** The catalogue's names, their mixes, then numbered mixes. */
function nameOf(index) {
  if (index < NAMES.length) return NAMES[index];
  return `${FIRST_NAMES[index % FIRST_NAMES.length]} ${LAST_NAMES[Math.floor(index / FIRST_NAMES.length) % LAST_NAMES.length]} ${index}`;
}

const pad = (n) => String(n).padStart(2, "0");

/** The pool position of a TMDB id text, or -1. */
function baseOf(id, count) {
  if (!/^[0-9]{1,9}$/.test(id)) return -1;
  const n = Number(id) - ID_FIRST;
  if (n < 0 || n % ID_STEP !== 0) return -1;
  const base = n / ID_STEP;
  return base < count ? base : -1;
}

const idOf = (base) => ID_FIRST + base * ID_STEP;
const poolKind = (kind) => (kind === "movie" ? "movie" : "series");

export function personId(index) {
  return PERSON_FIRST + index;
}

export function createWorld({ seed = 1, movies = 500, series = 100 } = {}) {
  // The same pool sizes as the provider's lists.
  const counts = {
    movie: Math.max(1, Math.floor(movies / 3)),
    tv: Math.max(1, Math.floor(series / 2)),
  };
  const titles = { movie: null, tv: null };

  function entry(kind, base) {
    return baseTitle(seed, poolKind(kind), base);
  }

  /** Lower-case title → pool positions, built on the first search of a kind. */
  function titleIndex(kind) {
    if (titles[kind]) return titles[kind];
    const index = new Map();
    for (let base = 0; base < counts[kind]; base++) {
      const key = entry(kind, base).title.toLowerCase();
      const list = index.get(key);
      if (list) list.push(base);
      else index.set(key, [base]);
    }
    titles[kind] = index;
    return index;
  }

  function dateIn(year, rng) {
    return `${year}-${pad(rng.int(1, 12))}-${pad(rng.int(1, 28))}`;
  }

  function summary(kind, base, language) {
    const t = entry(kind, base);
    const rng = itemRng(seed, `moviedb-${kind}`, base);
    const date = dateIn(t.year, rng);
    const fr = language.startsWith("fr");
    const common = {
      id: idOf(base),
      adult: false,
      original_language: t.region.lang,
      overview: fr ? `${t.title} : une histoire.` : `${t.title}: a story.`,
      popularity: Math.round(rng.next() * 1000) / 10,
      poster_path: `/${kind}-${idOf(base)}-poster.png`,
      backdrop_path: rng.chance(0.9) ? `/${kind}-${idOf(base)}-backdrop.png` : null,
      vote_average: rng.chance(0.1) ? 0 : Math.round(rng.next() * 90 + 10) / 10,
      vote_count: rng.int(0, 5000),
      genre_ids: [rng.pick(GENRES[kind])[0]],
    };
    return kind === "movie"
      ? {
          ...common,
          title: t.title,
          original_title: t.title,
          release_date: date,
        }
      : {
          ...common,
          name: t.title,
          original_name: t.title,
          first_air_date: date,
        };
  }

  function search(kind, query, year) {
    const wanted = String(query ?? "")
      .trim()
      .toLowerCase();
    const results = [];
    if (wanted) {
      const exact = titleIndex(kind).get(wanted) ?? [];
      const bases = exact.length
        ? exact
        : [...titleIndex(kind)].filter(([key]) => key.includes(wanted)).flatMap(([, list]) => list);
      for (const base of bases) {
        if (year && entry(kind, base).year !== Number(year)) continue;
        results.push(summary(kind, base, "en-US"));
        if (results.length === 20) break;
      }
    }
    return {
      page: 1,
      results,
      total_pages: results.length ? 1 : 0,
      total_results: results.length,
    };
  }

  function cast(kind, base) {
    const rng = itemRng(seed, `moviedb-cast-${kind}`, base);
    const size = rng.int(8, 24);
    const start = rng.int(0, NAMES.length - 1);
    return Array.from({ length: size }, (_, order) => {
      const index = (start + order) % NAMES.length;
      return {
        id: personId(index),
        name: NAMES[index],
        original_name: NAMES[index],
        character: rng.chance(0.9) ? `Role ${order + 1}` : "",
        profile_path: rng.chance(0.8) ? `/person-${personId(index)}.png` : null,
        order,
      };
    });
  }

  function seasons(base, t, rng) {
    const count = rng.int(1, 6);
    const list = [
      {
        season_number: 0,
        name: "Specials",
        air_date: `${t.year}-12-24`,
        episode_count: 2,
      },
    ];
    for (let n = 1; n <= count; n++) {
      const dated = rng.chance(0.9);
      list.push({
        id: idOf(base) * 10 + n,
        season_number: n,
        name: `Season ${n}`,
        air_date: dated ? dateIn(t.year + n - 1, rng) : null,
        episode_count: rng.int(4, 12),
        poster_path: `/tv-${idOf(base)}-season${n}.png`,
      });
    }
    return list;
  }

  function appended(kind, base, parts, languages) {
    const rng = itemRng(seed, `moviedb-extra-${kind}`, base);
    const id = idOf(base);
    const out = {};
    if (parts.has("credits")) out.credits = { id, cast: cast(kind, base), crew: [] };
    if (parts.has("images")) {
      const logos = ["de", "en", entry(kind, base).region.lang, null].map((lang, n) => ({
        file_path: `/${kind}-${id}-logo-${lang ?? "xx"}${n}.png`,
        iso_639_1: lang,
        width: 500,
        height: 200,
      }));
      const backdrops = Array.from({ length: rng.int(3, 14) }, (_, n) => ({
        file_path: `/${kind}-${id}-still${n}.png`,
        iso_639_1: null,
        width: 1280,
        height: 720,
      }));
      out.images = { backdrops, logos, posters: [] };
    }
    if (parts.has("videos")) {
      const lang = languages[0] ?? "en";
      out.videos = {
        id,
        results: [
          {
            iso_639_1: "en",
            site: "YouTube",
            key: `T${String(id).padStart(10, "0")}`,
            type: "Trailer",
            name: "Trailer",
          },
          {
            iso_639_1: lang,
            site: "YouTube",
            key: `S${String(id).padStart(10, "1")}`,
            type: "Teaser",
            name: "Teaser",
          },
          {
            iso_639_1: lang,
            site: "Vimeo",
            key: `V${String(id).padStart(10, "2")}`,
            type: "Trailer",
            name: "Vimeo",
          },
          {
            iso_639_1: lang,
            site: "YouTube",
            key: `F${String(id).padStart(10, "3")}`,
            type: "Featurette",
            name: "Making of",
          },
        ],
      };
    }
    return out;
  }

  function details(kind, id, query) {
    const base = baseOf(id, counts[kind]);
    if (base < 0) return null;
    const language = query.get("language") ?? "en-US";
    const t = entry(kind, base);
    const rng = itemRng(seed, `moviedb-detail-${kind}`, base);
    const { genre_ids: _ids, ...head } = summary(kind, base, language);
    const genreCount = rng.int(0, 3);
    const genres = Array.from(
      { length: genreCount },
      (_, n) => GENRES[kind][(base + n) % GENRES[kind].length],
    ).map(([gid, name]) => ({ id: gid, name }));
    const extra =
      kind === "movie"
        ? { runtime: rng.chance(0.1) ? 0 : rng.int(80, 170) }
        : (() => {
            const list = seasons(base, t, rng);
            return {
              episode_run_time: rng.chance(0.2) ? [] : [rng.int(20, 60)],
              number_of_seasons: list.length - 1,
              seasons: list,
            };
          })();
    const parts = new Set(
      String(query.get("append_to_response") ?? "")
        .split(",")
        .filter(Boolean),
    );
    const languages = String(query.get("include_video_language") ?? "").split(",");
    return {
      ...head,
      genres,
      ...extra,
      ...appended(kind, base, parts, languages),
    };
  }

  function season(id, number) {
    const show = details("tv", id, new URLSearchParams());
    const found = show?.seasons.find((s) => String(s.season_number) === number);
    if (!found) return null;
    return {
      ...found,
      episodes: Array.from({ length: found.episode_count }, (_, n) => ({
        episode_number: n + 1,
        season_number: found.season_number,
        air_date: found.air_date,
        name: `Episode ${n + 1}`,
      })),
    };
  }

  function person(id, query) {
    if (!/^[0-9]{1,9}$/.test(id)) return null;
    const index = Number(id) - PERSON_FIRST;
    if (index < 0 || index >= PERSON_COUNT) return null;
    const rng = itemRng(seed, "moviedb-person", index);
    const out = {
      id: Number(id),
      name: nameOf(index),
      biography: "",
      profile_path: rng.chance(0.8) ? `/person-${id}.png` : null,
      known_for_department: "Acting",
    };
    if (
      String(query.get("append_to_response") ?? "")
        .split(",")
        .includes("combined_credits")
    ) {
      const credits = Array.from({ length: rng.int(2, 8) }, (_, n) => {
        const kind = n % 2 === 0 ? "movie" : "tv";
        const item = summary(kind, rng.int(0, counts[kind] - 1), "en-US");
        return {
          ...item,
          media_type: kind,
          character: `Role ${n + 1}`,
          credit_id: `c${id}-${n}`,
        };
      });
      out.combined_credits = { cast: credits, crew: [] };
    }
    return out;
  }

  return { counts, search, details, season, person, idOf, names: NAMES };
}
