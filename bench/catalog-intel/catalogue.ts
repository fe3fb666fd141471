// Generated catalogues shaped like a provider's: film titles in the usual
// version spellings (tags, years, language prefixes), and channels in families
// of quality variants. Seeded, so every engine times the same lists.

import type { CategoryShape, ChannelShape, MovieShape } from "../../web/catalog/catalogShapes";
import { makeWords, random, TITLE_FORMS } from "../lib/generatedWords";

const rnd = random(42);
const pick = <T>(list: readonly T[]): T => list[Math.floor(rnd() * list.length)];

const WORDS = makeWords(rnd, 4000);
const SMALL = ["Le", "La", "Les", "The", "Of", "de", "du", "and", "2", "II", "3"];

const CATEGORY_NAMES = [
  "FR| FILMS 4K",
  "FR| FILMS",
  "|FR| NOUVEAUTÉS",
  "VOSTFR",
  "|DE| FILME",
  "EN| MOVIES",
  "MULTI",
  "Cinéma français",
  "IT| FILM",
  "UK: Movies HD",
  "SVERIGE HD",
  "EX YU FILMOVI",
  "AFRIQUE",
  "NETFLIX",
  "Animation",
  "Documentaires",
];

export function makeCategories(count: number): CategoryShape[] {
  return Array.from({ length: count }, (_, i) => ({
    category_id: String(i + 1),
    category_name: `${CATEGORY_NAMES[i % CATEGORY_NAMES.length]}${i >= CATEGORY_NAMES.length ? " " + i : ""}`,
  }));
}

export function makeFilms(count: number, categories: readonly CategoryShape[]): MovieShape[] {
  const films: MovieShape[] = [];
  let id = 1;
  while (films.length < count) {
    const words = 1 + Math.floor(rnd() * 4);
    const parts: string[] = [];
    for (let i = 0; i < words; i++) parts.push(i > 0 && rnd() < 0.2 ? pick(SMALL) : pick(WORDS));
    const title = parts.join(" ");
    const year = 1960 + Math.floor(rnd() * 66);
    const tmdb = rnd() < 0.4 ? String(1 + Math.floor(rnd() * 900_000)) : undefined;
    const versions = 1 + Math.floor(rnd() * 3);
    for (let v = 0; v < versions && films.length < count; v++) {
      const film: MovieShape = {
        stream_id: id++,
        name: pick(TITLE_FORMS)(title, year),
        category_id: pick(categories).category_id as string,
      };
      if (rnd() < 0.5) film.year = String(year);
      if (tmdb && rnd() < 0.8) film.tmdb = tmdb;
      films.push(film);
    }
  }
  return films;
}

export function makeChannels(count: number, categories: readonly CategoryShape[]): ChannelShape[] {
  const qualities = ["HD", "FHD", "4K", "SD", "FHD HEVC", "", "UHD", "H.265"];
  const channels: ChannelShape[] = [];
  let id = 1;
  while (channels.length < count) {
    const base = `${pick(WORDS)} ${rnd() < 0.5 ? pick(WORDS) : ""}`.trim();
    const prefix = rnd() < 0.4 ? "FR| " : "";
    const variants = 1 + Math.floor(rnd() * 4);
    const family = Math.floor(rnd() * (categories.length / 2)) * 2;
    for (let v = 0; v < variants && channels.length < count; v++) {
      const q = pick(qualities);
      channels.push({
        stream_id: id++,
        name: `${prefix}${base}${q ? " " + q : ""}`,
        category_id: categories[family + (v % 2)].category_id as string,
      });
    }
  }
  return channels;
}

export function liveCategories(count: number): CategoryShape[] {
  const names = [
    "FRANCE",
    "SPORT",
    "CINEMA",
    "BELGIQUE",
    "SUISSE",
    "DEUTSCHLAND",
    "UK",
    "ITALIA",
    "INFO",
    "KIDS",
  ];
  const out: CategoryShape[] = [];
  for (let i = 0; out.length < count; i++) {
    const name = `${names[i % names.length]}${i >= names.length ? " " + i : ""}`;
    out.push({
      category_id: String(out.length + 1),
      category_name: `${name} HD`,
    });
    out.push({
      category_id: String(out.length + 1),
      category_name: `${name} FHD`,
    });
  }
  return out;
}
