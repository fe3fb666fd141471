import { describe, expect, it, vi } from "vitest";
import { installFakeShell } from "../../foundation/native/testing/fakeShell";
import { withMovieDb, useCredential } from "./testing/moviedbSetup";
import { tmdbGet } from "./tmdbClient";
import {
  tmdbDetails,
  tmdbDetailsCache,
  tmdbLatestSeason,
  tmdbPerson,
  tmdbPersonCache,
} from "./tmdbLookups";

const env = withMovieDb({ seed: 1, movies: 600, series: 200 });
const { api } = env;

describe("credential forms", () => {
  it("sends a token as the Authorization header only", async () => {
    await tmdbGet("/movie/1007", [["language", "fr-FR"]]);
    const [request] = api();
    expect(request.credential).toBe("bearer");
    expect(request.headers.authorization).toBe(`Bearer ${env.server.token}`);
    expect(request.query).toBe("language=fr-FR");
  });

  it("sends any other credential as api_key, last, and no header", async () => {
    useCredential(env.server, "key");
    await tmdbGet("/movie/1007", [
      ["language", "fr-FR"],
      ["append_to_response", "credits"],
    ]);
    const [request] = api();
    expect(request.credential).toBe("api_key");
    expect(request.headers.authorization).toBeUndefined();
    expect(request.query).toBe(
      `language=fr-FR&append_to_response=credits&api_key=${env.server.apiKey}`,
    );
  });

  it("sends nothing without a credential and every lookup answers null", async () => {
    useCredential(env.server, "none");
    expect(await tmdbDetails("movie", { id: "1007", title: "x" }, "fr")).toBeNull();
    expect(await tmdbPerson(500, "fr")).toBeNull();
    expect(await tmdbLatestSeason({ title: "Lost" })).toBeNull();
    await expect(tmdbGet("/movie/1007")).rejects.toThrow("TMDb unavailable");
    expect(env.server.requests).toEqual([]);
    expect(tmdbDetailsCache.size + tmdbPersonCache.size).toBe(0);
  });

  it("names a wrong credential only by its status", async () => {
    vi.stubEnv("VITE_TMDB_API_KEY", "wrong-secret-key");
    const error = await tmdbGet("/movie/1007").catch((e: Error) => e);
    expect(String(error)).toBe("Error: TMDb 401");
    expect(await tmdbDetails("movie", { id: "1007", title: "x" }, "fr")).toBeNull();
  });

  it("never puts the address (and so the key) in a transport error", async () => {
    vi.stubEnv("VITE_TMDB_API_KEY", "secret-key-text");
    vi.stubEnv("VITE_TMDB_API_BASE", "http://127.0.0.1:9/3");
    const error = (await tmdbGet("/movie/1").catch((e: Error) => e)) as Error;
    expect(error.message).toBe("TMDb request failed");
    expect(JSON.stringify(error) + String(error.stack) + String(error.cause)).not.toContain(
      "secret-key-text",
    );
  });
});

describe("inside the program", () => {
  it("goes through the HTTP bridge with a 10 s connect time-out and no other header", async () => {
    const shell = installFakeShell();
    try {
      shell.http.route("*", { status: 200, chunks: ['{"id":1}'] });
      expect(await tmdbGet("/tv/1000", [["language", "de-DE"]])).toEqual({ id: 1 });
      const [request] = shell.http.requests;
      expect(request.connectTimeout).toBe(10000);
      expect(request.url).toBe(`${env.server.apiBase}/tv/1000?language=de-DE`);
      expect(request.headers).toEqual([["authorization", `Bearer ${env.server.token}`]]);
      expect(request.method).toBe("GET");
      expect(env.server.requests).toEqual([]);
    } finally {
      shell.uninstall();
    }
  });
});

describe("requests", () => {
  const cases: {
    name: string;
    run: () => Promise<unknown>;
    path: string;
    query: string;
  }[] = [
    {
      name: "film search without a year",
      run: () => tmdbDetails("movie", { title: "|EN| Lost -" }, "en"),
      path: "/3/search/movie",
      query: "query=Lost&language=en-US",
    },
    {
      name: "film search with a year",
      run: () => tmdbDetails("movie", { title: "[FR] Dune (2021) MULTI 4K", year: 2021 }, "fr"),
      path: "/3/search/movie",
      query: "query=Dune&language=fr-FR&year=2021",
    },
    {
      name: "series search with first_air_date_year",
      run: () => tmdbDetails("tv", { title: "Dark", year: "2019" }, "de"),
      path: "/3/search/tv",
      query: "query=Dark&language=de-DE&first_air_date_year=2019",
    },
    {
      name: "details with an id, another language as en-US",
      run: () => tmdbDetails("movie", { id: "1007", title: "x" }, "es"),
      path: "/3/movie/1007",
      query:
        "language=en-US&append_to_response=credits%2Cimages%2Cvideos&include_image_language=en%2Cen%2Cnull&include_video_language=en%2Cen%2Cnull",
    },
    {
      name: "person",
      run: () => tmdbPerson(503, "it"),
      path: "/3/person/503",
      query: "language=it-IT&append_to_response=combined_credits",
    },
    {
      name: "latest season with an id, no language",
      run: () => tmdbLatestSeason({ id: "1014", title: "x" }),
      path: "/3/tv/1014",
      query: "",
    },
    {
      name: "latest season search, no language",
      run: () => tmdbLatestSeason({ title: "FR: Dark (2017)", year: 2017 }),
      path: "/3/search/tv",
      query: "query=Dark&first_air_date_year=2017",
    },
  ];
  it.each(cases)("$name", async ({ run, path, query }) => {
    await run();
    const [first] = api();
    expect({ path: first.path, query: first.query }).toEqual({ path, query });
  });

  it("searches, then asks the first result's details", async () => {
    const title = env.server.world.details("movie", "1007", new URLSearchParams())!.title as string;
    const details = await tmdbDetails("movie", { title: `[FR] ${title} (2001) MULTI` }, "fr");
    expect(api().map((r) => r.path)).toEqual(["/3/search/movie", "/3/movie/1007"]);
    expect(details?.title).toBe(title);
  });
});
