import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  createCatalogue,
  parseFaults,
  startProvider,
  type Provider,
} from "../../../tools/provider/index.js";
import { parseM3u } from "../m3u/parse";
import { XtreamClient } from "./client";

const providerDir = fileURLToPath(new URL("../../../tools/provider", import.meta.url));

describe("loopback provider", () => {
  let provider: Provider;
  beforeAll(async () => {
    provider = await startProvider({ live: 120, movies: 90, series: 12, seed: 3 });
  });
  afterAll(() => provider.close());

  const api = (query: string) =>
    fetch(`${provider.url}/player_api.php?username=user&password=pass${query}`);

  it("generates the same catalogue for a seed and realistic variety", () => {
    const a = createCatalogue({ seed: 5, live: 300, movies: 300 });
    const b = createCatalogue({ seed: 5, live: 300, movies: 300 });
    expect(a.movie(17)).toEqual(b.movie(17));
    expect(createCatalogue({ seed: 6, movies: 300 }).movie(17)).not.toEqual(a.movie(17));
    const live = Array.from({ length: 300 }, (_, i) => a.liveStream(i));
    const movies = Array.from({ length: 300 }, (_, i) => a.movie(i));
    expect(live.some((s) => typeof s.stream_id === "string")).toBe(true);
    expect(live.some((s) => typeof s.stream_id === "number")).toBe(true);
    // Titles in non-Latin scripts (Arabic, Cyrillic, Greek, Japanese).
    expect(movies.some((m) => /[\u0370-\u06FF\u3040-\u9FFF]/.test(String(m.name)))).toBe(true);
    expect(movies.some((m) => /\((19|20)\d\d\)/.test(String(m.name)))).toBe(true);
    // The same title appears in several categories.
    const categoriesOf = new Map<unknown, Set<unknown>>();
    for (const m of movies)
      categoriesOf.set(
        m.title,
        (categoriesOf.get(m.title) ?? new Set()).add(String(m.category_id)),
      );
    expect([...categoriesOf.values()].some((set) => set.size > 1)).toBe(true);
  });

  it("sets the asked films' container and leaves the rest of the catalogue as drawn", () => {
    const drawn = createCatalogue({ seed: 5, movies: 30 });
    const id = Number(drawn.movie(4).stream_id);
    const set = createCatalogue({ seed: 5, movies: 30, movieContainers: { [id]: "m3u8" } });
    expect(set.movie(4)).toEqual({ ...drawn.movie(4), container_extension: "m3u8" });
    expect(set.movie(5)).toEqual(drawn.movie(5));
  });

  it("filters lists by category", async () => {
    const category = String(provider.catalogue.liveCategories[0].category_id);
    const list = (await (await api(`&action=get_live_streams&category_id=${category}`)).json()) as {
      category_id?: string;
      category_ids: number[];
    }[];
    expect(list.length).toBeGreaterThan(0);
    // Some entries carry only category_ids, as real ones do.
    expect(list.every((s) => (s.category_id ?? String(s.category_ids[0])) === category)).toBe(true);
  });

  it("serves get.php as a list the importer reads", async () => {
    const response = await fetch(
      `${provider.url}/get.php?username=user&password=pass&type=m3u_plus&output=ts`,
    );
    expect(response.status).toBe(200);
    const { streams, categories } = parseM3u(await response.text());
    expect(streams).toHaveLength(120 + 90);
    expect(streams[0].direct_source).toBe(`${provider.url}/live/user/pass/1.ts`);
    expect(categories.length).toBeGreaterThan(1);
    const plain = parseM3u(
      await (await fetch(`${provider.url}/get.php?username=user&password=pass&type=m3u`)).text(),
    );
    expect(plain.streams).toHaveLength(120);
    expect((await fetch(`${provider.url}/get.php?username=user&password=bad`)).status).toBe(401);
  });

  it("answers wrong credentials like a real panel", async () => {
    const account = await fetch(`${provider.url}/player_api.php?username=user&password=bad`);
    expect(await account.json()).toEqual({ user_info: { auth: 0 } });
    expect(
      (
        await fetch(
          `${provider.url}/player_api.php?username=user&password=bad&action=get_live_streams`,
        )
      ).status,
    ).toBe(401);
  });

  it("takes faults from the query, the path and scoped records", async () => {
    expect((await api("&fault=status=418")).status).toBe(418);
    expect(
      (await fetch(`${provider.url}/fault/status=502/player_api.php?username=user&password=pass`))
        .status,
    ).toBe(502);
    expect((await api("&fault=bogus")).status).toBe(400);
    provider.setFaults({ status: 500, actions: ["get_vod_streams"] });
    try {
      expect((await api("&action=get_vod_streams")).status).toBe(500);
      expect((await api("&action=get_live_streams")).status).toBe(200);
    } finally {
      provider.setFaults(null);
    }
    const noLength = await api("&action=get_live_categories&fault=no-length");
    expect(noLength.headers.get("content-length")).toBeNull();
    expect(Array.isArray(await noLength.json())).toBe(true);
  });

  it("refuses the account when asked, leaving the list route alone", async () => {
    expect(await (await api("&fault=refuse")).json()).toMatchObject({ user_info: { auth: 0 } });
    expect(await (await api("&fault=refuse=Disabled")).json()).toMatchObject({
      user_info: { auth: 1, status: "Disabled", message: expect.stringContaining("disabled") },
    });
    provider.setFaults("refuse=Expired");
    try {
      await expect(
        new XtreamClient(provider.url, "user", "pass", { fetch }).getAccountInfo(),
      ).rejects.toMatchObject({ serverMessage: expect.stringContaining("expired") });
      const list = await fetch(`${provider.url}/get.php?username=user&password=pass`);
      expect(list.status).toBe(200);
    } finally {
      provider.setFaults(null);
    }
    expect(() => parseFaults("refuse=no way")).toThrow();
  });

  it("serves a nested list whose entries are relative to it", async () => {
    const address = `${provider.url}/lists/fr/tnt/all.m3u?username=user&password=pass`;
    const response = await fetch(address);
    expect(response.status).toBe(200);
    const text = await response.text();
    expect(text).toContain("\n../../../live/user/pass/1.ts\n");
    expect(text).toContain("\n/live/user/pass/2.ts\n");
    const { streams } = parseM3u(text, { base: address });
    expect(streams).toHaveLength(120);
    expect(streams.slice(0, 2).map((s) => s.direct_source)).toEqual([
      `${provider.url}/live/user/pass/1.ts`,
      `${provider.url}/live/user/pass/2.ts`,
    ]);
    expect(
      (await fetch(`${provider.url}/lists/fr/all.m3u?username=user&password=bad`)).status,
    ).toBe(401);
  });

  it("parses fault texts", () => {
    expect(
      parseFaults(
        "status=503, stall=10,truncate,invalid-json,trickle=5,trickle-bytes=8,no-length,delay=1,reset,action=a|b",
      ),
    ).toEqual({
      status: 503,
      stall: 10,
      truncate: true,
      invalidJson: true,
      trickle: 5,
      trickleBytes: 8,
      noLength: true,
      delay: 1,
      reset: true,
      actions: ["a", "b"],
    });
    for (const bad of ["status", "status=abc", "status=42", "truncate=3", "explode"])
      expect(() => parseFaults(bad)).toThrow();
  });
});

describe("node tools/provider", () => {
  it("starts a provider and prints its address", async () => {
    const child = spawn(
      process.execPath,
      [providerDir, "--port", "0", "--live", "3", "--password", "pw"],
      { stdio: ["ignore", "pipe", "pipe"] },
    );
    try {
      const address = await new Promise<string>((resolve, reject) => {
        let out = "";
        child.stdout.on("data", (data) => {
          out += String(data);
          const match = /on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
          if (match) resolve(match[1]);
        });
        child.once("exit", (code) => reject(new Error(`exited ${code}: ${out}`)));
      });
      const answer = await (
        await fetch(`${address}/player_api.php?username=user&password=pw&action=get_live_streams`)
      ).json();
      expect(answer).toHaveLength(3);
    } finally {
      child.kill("SIGTERM");
    }
    // A fresh node process on a loaded machine can take far longer than the default to start.
  }, 120_000);
});
