// Test helpers: small catalogue records.
import type { LiveStream, Movie, Series, Subscription } from "../types";

export function channel(id: number, category = "1", extra: Partial<LiveStream> = {}): LiveStream {
  return { stream_id: id, name: `Channel ${id}`, category_id: category, ...extra };
}

export function movie(id: number, category = "10", extra: Partial<Movie> = {}): Movie {
  return { stream_id: id, name: `Film ${id}`, category_id: category, ...extra };
}

export function series(id: number, category = "20", extra: Partial<Series> = {}): Series {
  return { num: id, series_id: id, name: `Series ${id}`, category_id: category, ...extra };
}

export function subscription(id: string, extra: Partial<Subscription> = {}): Subscription {
  return {
    id,
    name: `Sub ${id}`,
    baseUrl: `http://${id}.test:8080`,
    username: "user",
    password: "secret",
    createdAt: 1,
    ...extra,
  };
}
