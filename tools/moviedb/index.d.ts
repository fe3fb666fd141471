// Types of the loopback Movie Database stand-in for the TypeScript tests that start it.
import type { FaultRecord } from "../provider/index.js";

export interface MovieDbOptions {
  port?: number;
  seed?: number;
  movies?: number;
  series?: number;
  /** The accepted bearer token and API key. */
  token?: string;
  apiKey?: string;
  faults?: FaultRecord | string;
}

export interface MovieDbRequest {
  method: string;
  path: string;
  /** The query exactly as sent, without "?". */
  query: string;
  credential: "bearer" | "api_key" | "none";
  headers: Record<string, string | string[] | undefined>;
}

export interface MovieDbWorld {
  counts: { movie: number; tv: number };
  idOf(base: number): number;
  names: readonly string[];
  search(
    kind: "movie" | "tv",
    query: string,
    year?: string | null,
  ): { results: Record<string, unknown>[] };
  details(kind: "movie" | "tv", id: string, query: URLSearchParams): Record<string, unknown> | null;
}

export interface MovieDb {
  url: string;
  port: number;
  apiBase: string;
  imageBase: string;
  token: string;
  apiKey: string;
  world: MovieDbWorld;
  requests: MovieDbRequest[];
  apiRequests(): MovieDbRequest[];
  setFaults(faults: FaultRecord | string | null): void;
  setAnswer(path: string, value: unknown, status?: number): void;
  clearAnswers(): void;
  close(): Promise<void>;
}

export function startMovieDb(options?: MovieDbOptions): Promise<MovieDb>;
export function createWorld(options?: {
  seed?: number;
  movies?: number;
  series?: number;
}): MovieDbWorld;
export const TEST_TOKEN: string;
export const TEST_API_KEY: string;
