// The loopback stand-in of The Movie Database API version 3: searches, film and series
// details, seasons, persons and pictures, with the service's error bodies and CORS
// answers, fault switches and a request log. 127.0.0.1 only.
import { createServer } from "node:http";
import { effectiveFaults, parseFaults, send } from "../provider/index.js";
import { solidPng } from "../provider/png.js";
import { createWorld } from "./world.js";

const HOST = "127.0.0.1";
export const TEST_TOKEN =
  "eyJhbGciOiJIUzI1NiJ9.eyJhdWQiOiJ6aWJ0di10ZXN0Iiwic2NvcGVzIjpbImFwaV9yZWFkIl19.bG9vcGJhY2s";
export const TEST_API_KEY = "0123456789abcdef0123456789abcdef";

const SIZES = {
  w185: [185, 278],
  w342: [342, 513],
  w500: [500, 750],
  w780: [780, 439],
  w1280: [1280, 720],
  original: [1280, 720],
};

const ERRORS = {
  401: {
    status_code: 7,
    status_message: "Invalid API key: You must be granted a valid key.",
    success: false,
  },
  404: {
    status_code: 34,
    status_message: "The resource you requested could not be found.",
    success: false,
  },
};

const CORS = {
  "access-control-allow-origin": "*",
  "access-control-expose-headers": "etag, x-memc, x-memc-key, x-memc-age, x-memc-expires",
};

function json(value, status = 200) {
  return {
    status,
    type: "application/json;charset=utf-8",
    body: [Buffer.from(JSON.stringify(value), "utf8")],
    headers: CORS,
  };
}

const ROUTES = [
  [/^\/3\/search\/(movie|tv)$/, "search"],
  [/^\/3\/(movie|tv)\/([^/]+)$/, "details"],
  [/^\/3\/tv\/([^/]+)\/season\/([^/]+)$/, "season"],
  [/^\/3\/person\/([^/]+)$/, "person"],
];

function credentialOf(req, url) {
  const header = req.headers.authorization;
  if (typeof header === "string" && header.startsWith("Bearer "))
    return { form: "bearer", value: header.slice(7) };
  if (url.searchParams.has("api_key"))
    return { form: "api_key", value: url.searchParams.get("api_key") };
  return { form: "none", value: "" };
}

/** Starts the stand-in; resolves once it listens. */
export async function startMovieDb(options = {}) {
  const o = {
    port: 0,
    seed: 1,
    movies: 500,
    series: 100,
    token: TEST_TOKEN,
    apiKey: TEST_API_KEY,
    ...options,
  };
  const world = createWorld(o);
  const pictures = new Map(
    Object.entries(SIZES).map(([size, [w, h]], n) => [
      size,
      solidPng(w, h, [40 + n * 30, 90, 160 - n * 15]),
    ]),
  );
  const state = {
    faults: o.faults ? (typeof o.faults === "string" ? parseFaults(o.faults) : o.faults) : null,
    answers: new Map(),
    requests: [],
  };

  function apiAnswer(req, url) {
    const path = url.pathname;
    const credential = credentialOf(req, url);
    const accepted =
      (credential.form === "bearer" && credential.value === o.token) ||
      (credential.form === "api_key" && credential.value === o.apiKey);
    for (const [pattern, route] of ROUTES) {
      const m = pattern.exec(path);
      if (!m) continue;
      if (!accepted) return { route, answer: json(ERRORS[401], 401) };
      const given = state.answers.get(path.slice(2));
      if (given) return { route, answer: json(given.value, given.status) };
      const q = url.searchParams;
      let value = null;
      if (route === "search")
        value = world.search(
          m[1],
          q.get("query"),
          q.get(m[1] === "movie" ? "year" : "first_air_date_year"),
        );
      else if (route === "details") value = world.details(m[1], m[2], q);
      else if (route === "season") value = world.season(m[1], m[2]);
      else value = world.person(m[1], q);
      return { route, answer: value ? json(value) : json(ERRORS[404], 404) };
    }
    return { route: "", answer: json(ERRORS[404], 404) };
  }

  function answerFor(req, url) {
    if (url.pathname.startsWith("/t/p/")) {
      const [, size, file] =
        /^\/t\/p\/([a-z0-9]+)(\/[A-Za-z0-9_.-]+\.(?:png|jpg|svg))$/.exec(url.pathname) ?? [];
      const picture = file && pictures.get(size);
      if (!picture)
        return {
          route: "image",
          answer: {
            status: 404,
            type: "text/plain",
            body: [Buffer.from("not found\n")],
            headers: CORS,
          },
        };
      return {
        route: "image",
        answer: { type: "image/png", body: [picture], headers: CORS },
      };
    }
    return apiAnswer(req, url);
  }

  const server = createServer(async (req, res) => {
    const url = new URL(req.url, `http://${HOST}`);
    const credential = credentialOf(req, url);
    state.requests.push({
      method: req.method,
      path: url.pathname,
      query: url.search.slice(1),
      credential: credential.form,
      headers: { ...req.headers },
    });
    if (state.requests.length > 20_000) state.requests.splice(0, 10_000);
    try {
      if (req.method === "OPTIONS") {
        res.writeHead(204, {
          ...CORS,
          "access-control-allow-methods": "GET, HEAD, POST, PUT, DELETE, OPTIONS",
          "access-control-allow-headers":
            req.headers["access-control-request-headers"] ?? "authorization, content-type",
          "access-control-max-age": "86400",
        });
        res.end();
        return;
      }
      if (req.method !== "GET" && req.method !== "HEAD") {
        await send(
          req,
          res,
          json(
            {
              success: false,
              status_code: 3,
              status_message: "Method not allowed",
            },
            405,
          ),
        );
        return;
      }
      const { route, answer } = answerFor(req, url);
      await send(req, res, answer, effectiveFaults([state.faults], route));
    } catch (error) {
      if (!res.headersSent)
        await send(req, res, json({ success: false, status_message: String(error.message) }, 500));
      else res.destroy();
    }
  });
  server.keepAliveTimeout = 1000;
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(o.port, HOST, resolve);
  });
  const port = server.address().port;
  const url = `http://${HOST}:${port}`;
  return {
    url,
    port,
    apiBase: `${url}/3`,
    imageBase: `${url}/t/p`,
    token: o.token,
    apiKey: o.apiKey,
    world,
    /** Every request: method, path, exact query, credential form ("bearer", "api_key", "none"), headers. */
    requests: state.requests,
    /** API requests only (no preflights, no pictures). */
    apiRequests() {
      return state.requests.filter((r) => r.method === "GET" && r.path.startsWith("/3/"));
    },
    /**
     * Faults for later requests: a record or a spec text, null clears. "action=<route>" scopes
     * them to "search", "details", "season", "person" or "image".
     */
    setFaults(faults) {
      state.faults = faults ? (typeof faults === "string" ? parseFaults(faults) : faults) : null;
    },
    /** Answers one API path (without "/3", e.g. "/movie/1007") with this JSON; undefined restores it. */
    setAnswer(path, value, status = 200) {
      if (value === undefined) state.answers.delete(path);
      else state.answers.set(path, { value, status });
    },
    /** Drops every answer given with setAnswer. */
    clearAnswers() {
      state.answers.clear();
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
