// A generated film catalogue for the sorting and filtering benchmark: names in
// the forms providers use, with years, dates, ratings and added times.

import type { Movie } from "../../web/catalog/types";
import { makeWords, random, TITLE_FORMS } from "../lib/generatedWords";

const FOREIGN = ["Москва", "Ночь", "الرحلة", "千と千尋", "Οδύσσεια"];

export function makeFilms(count: number, seed = 42): Movie[] {
  const rnd = random(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rnd() * list.length)];
  const words = makeWords(rnd, 4000);
  const now = Date.now() / 1000;
  const films: Movie[] = [];
  let id = 1;
  while (films.length < count) {
    const parts: string[] = [];
    for (let i = 0, n = 1 + Math.floor(rnd() * 4); i < n; i++) parts.push(pick(words));
    if (rnd() < 0.03) parts.unshift(pick(FOREIGN));
    const title = parts.join(" ");
    const year = 1950 + Math.floor(rnd() * 77);
    // One to three versions of a work, as providers list them.
    for (
      let v = 0, versions = 1 + Math.floor(rnd() * 3);
      v < versions && films.length < count;
      v++
    ) {
      const film: Movie = {
        stream_id: id++,
        name: pick(TITLE_FORMS)(title, year),
        category_id: String(1 + Math.floor(rnd() * 120)),
      };
      if (rnd() < 0.5) film.year = String(year);
      else if (rnd() < 0.3) film.releasedate = `${year}-0${1 + Math.floor(rnd() * 9)}-12`;
      if (rnd() < 0.7) film.rating = (rnd() * 10).toFixed(1);
      else if (rnd() < 0.3) film.rating_5based = (rnd() * 5).toFixed(1);
      if (rnd() < 0.9) film.added = String(Math.floor(now - rnd() * 8 * 365 * 86_400));
      films.push(film);
    }
  }
  return films;
}
