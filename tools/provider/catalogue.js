// A seeded catalogue of any size, shaped like real Xtream Codes answers:
// tagged names in several languages and scripts, quality words, years,
// titles repeated across categories, ids sometimes sent as text, nulls and
// missing fields.
import { itemRng } from "./rng.js";
import {
  CHANNEL_WORDS,
  EXTENSIONS,
  GENRES,
  LIVE_QUALITIES,
  LIVE_THEMES,
  MOVIE_CATEGORY_THEMES,
  MOVIE_TAGS,
  PEOPLE,
  REGIONS,
  SERIES_CATEGORY_THEMES,
  TAG_FORMS,
  TITLE_FIRST,
  TITLE_SECOND,
} from "./names.js";

export const MOVIE_ID_BASE = 1_000_000;
export const EPISODE_ID_BASE = 10_000_000;
const CATEGORY_ID_BASE = { live: 1, movies: 1001, series: 2001 };
const ADDED_FROM = 1_600_000_000;

function categoryCount(items) {
  return Math.max(2, Math.min(300, Math.round(items / 40)));
}

function tagged(rng, region) {
  return rng.pick(TAG_FORMS)(region.tag);
}

/** A title of the pool `base`: the same base always gives the same title. */
export function baseTitle(seed, kind, base) {
  const rng = itemRng(seed, `${kind}-title`, base);
  const region = rng.pick(REGIONS);
  const first = rng.pick(TITLE_FIRST[region.lang] ?? TITLE_FIRST.en);
  const second = rng.pick(TITLE_SECOND[region.lang] ?? TITLE_SECOND.en);
  const numbered = rng.chance(0.15) ? ` ${rng.int(2, 4)}` : "";
  return {
    title: `${first} ${second}${numbered}`,
    region,
    year: rng.int(1965, 2025),
    tmdb: rng.chance(0.8) ? 1000 + base * 7 : undefined,
  };
}

function numberOrText(rng, value, textChance) {
  return rng.chance(textChance) ? String(value) : value;
}

function makeCategories(seed, kind, count, themes) {
  const out = new Array(count);
  for (let k = 0; k < count; k++) {
    const rng = itemRng(seed, `${kind}-category`, k);
    const region = REGIONS[k % REGIONS.length];
    const theme = rng.pick(themes[region.lang] ?? themes.en);
    const id = CATEGORY_ID_BASE[kind] + k;
    out[k] = {
      category_id: rng.chance(0.1) ? id : String(id),
      category_name: `${tagged(rng, region)}${theme}`,
      parent_id: 0,
    };
  }
  return out;
}

function categoryOf(categories, rng) {
  const category = categories[rng.int(0, categories.length - 1)];
  return Number(category.category_id);
}

// The draw happens either way, so switching trailers off changes nothing else.
const trailerField = (catalogue, value) => (catalogue.trailers ? value : "");

export function createCatalogue(options = {}) {
  const seed = options.seed ?? 1;
  const sizes = {
    live: options.live ?? 200,
    movies: options.movies ?? 500,
    series: options.series ?? 100,
  };
  const catalogue = {
    seed,
    sizes,
    /** Origin of the provider, used for image addresses. */
    origin: options.origin ?? "http://127.0.0.1",
    /** Off: no trailer fields, so a page asks no video host. */
    trailers: options.trailers ?? true,
    /** Film id → container extension, in place of the drawn one. */
    movieContainers: new Map(
      Object.entries(options.movieContainers ?? {}).map(([id, ext]) => [Number(id), ext]),
    ),
    /** The containers films are drawn from. */
    movieContainerPool: options.movieContainerPool ?? EXTENSIONS,
    liveCategories: makeCategories(seed, "live", categoryCount(sizes.live), LIVE_THEMES),
    movieCategories: makeCategories(
      seed,
      "movies",
      categoryCount(sizes.movies),
      MOVIE_CATEGORY_THEMES,
    ),
    seriesCategories: makeCategories(
      seed,
      "series",
      categoryCount(sizes.series),
      SERIES_CATEGORY_THEMES,
    ),
  };

  catalogue.image = (kind, id) => `${catalogue.origin}/images/${kind}/${id}.png`;

  catalogue.liveStream = (i) => {
    const rng = itemRng(seed, "live", i);
    // Neighbouring entries share a channel in several qualities.
    const base = Math.floor(i / 3);
    const baseRng = itemRng(seed, "live-base", base);
    const region = baseRng.pick(REGIONS);
    const word = baseRng.pick(CHANNEL_WORDS[region.lang] ?? CHANNEL_WORDS.en);
    const quality = LIVE_QUALITIES[(i + base) % LIVE_QUALITIES.length];
    const id = i + 1;
    const categoryId = categoryOf(catalogue.liveCategories, rng);
    const archive = rng.chance(0.3);
    const stream = {
      num: i + 1,
      name: `${tagged(baseRng, region)}${word}${base > 40 ? ` ${base}` : ""}${quality ? ` ${quality}` : ""}`,
      stream_type: "live",
      stream_id: numberOrText(rng, id, 0.05),
      stream_icon: rng.chance(0.85) ? catalogue.image("live", id) : "",
      epg_channel_id: rng.chance(0.9) ? `ch${base}.${region.tag.toLowerCase()}` : null,
      added: String(ADDED_FROM + i * 60),
      custom_sid: "",
      tv_archive: archive ? 1 : 0,
      direct_source: "",
      tv_archive_duration: archive ? rng.int(1, 7) : 0,
      category_id: String(categoryId),
      category_ids: [categoryId],
      thumbnail: "",
    };
    if (rng.chance(0.03)) delete stream.category_id;
    // Catch-up fields as panels write them: flags as text, a duration "0" for no limit. Their
    // own stream, so the fields above stay as they were.
    const forms = itemRng(seed, "live-archive-form", i);
    if (archive && forms.chance(0.3)) stream.tv_archive = "1";
    if (archive && forms.chance(0.15)) stream.tv_archive_duration = "0";
    else if (forms.chance(0.3)) stream.tv_archive_duration = String(stream.tv_archive_duration);
    return stream;
  };

  catalogue.movie = (i) => {
    const rng = itemRng(seed, "movie", i);
    const base = rng.int(0, Math.max(0, Math.floor(sizes.movies / 3) - 1));
    const t = baseTitle(seed, "movie", base);
    const tag = rng.pick(MOVIE_TAGS);
    const id = MOVIE_ID_BASE + i;
    const categoryId = categoryOf(catalogue.movieCategories, rng);
    const yearInName = rng.chance(0.7);
    const rating = Math.round(rng.next() * 90 + 10) / 10;
    const movie = {
      num: i + 1,
      name: `${tagged(rng, t.region)}${t.title}${yearInName ? ` (${t.year})` : ""}${tag ? ` ${tag}` : ""}`,
      title: t.title,
      year: rng.chance(0.2) ? null : String(t.year),
      stream_type: "movie",
      stream_id: numberOrText(rng, id, 0.05),
      stream_icon: rng.chance(0.9) ? catalogue.image("movie", id) : "",
      rating: numberOrText(rng, rating, 0.3),
      rating_5based: Math.round(rating * 5) / 10,
      added: String(ADDED_FROM + i * 120),
      plot: rng.chance(0.2)
        ? null
        : `${t.title}: une histoire de ${rng.pick(GENRES).toLowerCase()}.`,
      cast: rng.chance(0.3) ? null : `${rng.pick(PEOPLE)}, ${rng.pick(PEOPLE)}`,
      director: rng.chance(0.4) ? null : rng.pick(PEOPLE),
      genre: rng.pick(GENRES),
      release_date: rng.chance(0.3) ? null : `${t.year}-0${rng.int(1, 9)}-1${rng.int(0, 9)}`,
      youtube_trailer: trailerField(catalogue, rng.chance(0.5) ? null : "dQw4w9WgXcQ"),
      episode_run_time: rng.int(80, 150),
      category_id: rng.chance(0.05) ? categoryId : String(categoryId),
      category_ids: [categoryId],
      container_extension: rng.pick(catalogue.movieContainerPool),
      custom_sid: "",
      direct_source: "",
    };
    if (t.tmdb !== undefined) movie.tmdb = numberOrText(rng, t.tmdb, 0.5);
    // Set after every draw, so the rest of the film stays as it was.
    const container = catalogue.movieContainers.get(id);
    if (container !== undefined) movie.container_extension = container;
    return movie;
  };

  catalogue.series = (i) => {
    const rng = itemRng(seed, "series", i);
    const base = rng.int(0, Math.max(0, Math.floor(sizes.series / 2) - 1));
    const t = baseTitle(seed, "series", base);
    const id = i + 1;
    const categoryId = categoryOf(catalogue.seriesCategories, rng);
    const year = rng.chance(0.2) ? null : String(t.year);
    const date = `${t.year}-0${rng.int(1, 9)}-0${rng.int(1, 9)}`;
    const series = {
      num: i + 1,
      name: `${tagged(rng, t.region)}${t.title}${rng.chance(0.5) ? ` (${t.year})` : ""}${rng.chance(0.2) ? " VOSTFR" : ""}`,
      title: t.title,
      year,
      stream_type: "series",
      series_id: numberOrText(rng, id, 0.05),
      cover: catalogue.image("series", id),
      plot: rng.chance(0.2) ? null : `${t.title} : saison après saison.`,
      cast: rng.chance(0.3) ? null : `${rng.pick(PEOPLE)}, ${rng.pick(PEOPLE)}`,
      director: rng.chance(0.5) ? null : rng.pick(PEOPLE),
      genre: rng.pick(GENRES),
      release_date: date,
      releaseDate: date,
      last_modified: String(ADDED_FROM + i * 300),
      rating: String(rng.int(1, 9)),
      rating_5based: rng.int(1, 9) / 2,
      backdrop_path: [catalogue.image("backdrop", id)],
      youtube_trailer: rng.chance(0.5) ? null : "",
      episode_run_time: String(rng.int(20, 60)),
      category_id: String(categoryId),
      category_ids: [categoryId],
    };
    if (t.tmdb !== undefined) series.tmdb = numberOrText(rng, t.tmdb, 0.5);
    return series;
  };

  catalogue.liveIndex = (id) => indexIn(id, 1, sizes.live);
  catalogue.movieIndex = (id) => indexIn(id, MOVIE_ID_BASE, sizes.movies);
  catalogue.seriesIndex = (id) => indexIn(id, 1, sizes.series);
  return catalogue;
}

function indexIn(id, first, size) {
  const n = typeof id === "string" && /^[0-9]+$/.test(id) ? Number(id) : id;
  if (!Number.isSafeInteger(n)) return -1;
  const index = n - first;
  return index >= 0 && index < size ? index : -1;
}

/** Category id of an item as the list filters compare it. */
export function itemCategory(item) {
  return item.category_id !== undefined
    ? String(item.category_id)
    : String(item.category_ids?.[0] ?? "");
}
