// Points the client at a fresh loopback stand-in with the given credential form.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { startMovieDb, type MovieDb } from "../../../../tools/moviedb/index.js";
import { tmdbDetailsCache, tmdbPersonCache } from "../tmdbLookups";

export type CredentialForm = "token" | "key" | "none";

export function useCredential(server: MovieDb, form: CredentialForm): void {
  vi.stubEnv(
    "VITE_TMDB_API_KEY",
    form === "token" ? server.token : form === "key" ? server.apiKey : "",
  );
  vi.stubEnv("VITE_TMDB_API_BASE", server.apiBase);
  vi.stubEnv("VITE_TMDB_IMAGE_BASE", server.imageBase);
}

/** Starts the stand-in for the file; each test begins with a token, empty caches and no faults. */
export function withMovieDb(options: Parameters<typeof startMovieDb>[0] = {}) {
  const holder = {
    server: undefined as unknown as MovieDb,
    /** The API requests since the test began. */
    api: () => holder.server.apiRequests(),
  };
  beforeAll(async () => {
    holder.server = await startMovieDb(options);
  });
  afterAll(async () => {
    vi.unstubAllEnvs();
    await holder.server.close();
  });
  beforeEach(() => {
    tmdbDetailsCache.clear();
    tmdbPersonCache.clear();
    holder.server.setFaults(null);
    holder.server.clearAnswers();
    holder.server.requests.length = 0;
    useCredential(holder.server, "token");
  });
  afterEach(() => {
    vi.useRealTimers();
  });
  return holder;
}
