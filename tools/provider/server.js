// The loopback Xtream Codes provider: player_api.php, get.php, the stream,
// series and catch-up addresses, and placeholder images. 127.0.0.1 only.
import { createServer } from "node:http";
import { actionBody, refusedAnswer } from "./api.js";
import { buffered, jsonBuffers } from "./body.js";
import { createCatalogue } from "./catalogue.js";
import { findEpisode } from "./details.js";
import { inArchiveWindow } from "./guide.js";
import { zonedTime } from "./zone.js";
import { effectiveFaults, parseFaults } from "./faults.js";
import { m3uBody, relativeM3uPieces } from "./m3u.js";
import { placeholderImage, placeholderMedia, rangedAnswer } from "./media.js";
import { send } from "./send.js";

const HOST = "127.0.0.1";
const STREAM = /^\/(live|movie|series)\/([^/]+)\/([^/]+)\/([0-9]+)\.([A-Za-z0-9]+)$/;
const TIMESHIFT =
  /^\/timeshift\/([^/]+)\/([^/]+)\/([0-9]+)\/([0-9]{4}-[0-9]{2}-[0-9]{2}:[0-9]{2}-[0-9]{2})\/([0-9]+)\.([A-Za-z0-9]+)$/;
const SHIFT_START = /^([0-9]{4})-([0-9]{2})-([0-9]{2}):([0-9]{2})-([0-9]{2})$/;
const IMAGE = /^\/images\/([a-z]+)\/([^/]+)\.png$/;
const FAULT_PREFIX = /^\/fault\/([^/]*)(?=\/)/;
const MEDIA_KEYS = new Set(["live", "movie", "series", "timeshift"]);
// A list kept in nested folders (/lists/<folder>/…/<name>.m3u) with relative entries.
const NESTED_LIST = /^\/lists\/((?:[A-Za-z0-9_-]+\/)+)[A-Za-z0-9_-]+\.m3u8?$/;

const DEFAULTS = {
  port: 0,
  username: "user",
  password: "pass",
  seed: 1,
  live: 200,
  movies: 500,
  series: 100,
  status: "Active",
  timezone: "Europe/Paris",
  maxConnections: 1,
  expDate: undefined,
  answers: undefined,
  faults: undefined,
  media: undefined,
  now: () => Date.now() / 1000,
};

function text(status, message) {
  return { status, type: "text/plain; charset=utf-8", body: [Buffer.from(`${message}\n`, "utf8")] };
}

function decode(segment) {
  try {
    return decodeURIComponent(segment);
  } catch {
    return null;
  }
}

function toFaults(value) {
  return typeof value === "string" ? parseFaults(value) : (value ?? null);
}

/** Starts a provider; resolves once it listens. */
export async function startProvider(options = {}) {
  const o = { ...DEFAULTS, ...options };
  const provider = {
    options: o,
    catalogue: createCatalogue({
      seed: o.seed,
      live: o.live,
      movies: o.movies,
      series: o.series,
      trailers: o.trailers,
      movieContainers: o.movieContainers,
      movieContainerPool: o.movieContainerPool,
    }),
    listCache: new Map(),
    faults: toFaults(o.faults),
    answers: new Map(Object.entries(o.answers ?? {})),
    /** Every request's method, address, arrival and end (ms; end once answered), in arrival order. */
    requests: [],
    /** Catch-up starts asked: stream id, start in epoch seconds (read in the provider's zone), minutes. */
    timeshifts: [],
    port: 0,
    url: "",
  };
  const credentialsOk = (user, pass) => user === o.username && pass === o.password;

  function route(path, url, records) {
    const params = url.searchParams;
    if (path === "/player_api.php") {
      const action = params.get("action") ?? "";
      const key = action || "account";
      const stream = params.get("stream_id") ?? undefined;
      if (!credentialsOk(params.get("username"), params.get("password"))) {
        return {
          key,
          answer: action
            ? { ...text(401, "unauthorized"), body: jsonBuffers({ user_info: { auth: 0 } }) }
            : { body: jsonBuffers({ user_info: { auth: 0 } }) },
        };
      }
      if (provider.answers.has(key))
        return { key, stream, answer: { body: jsonBuffers(provider.answers.get(key)) } };
      const faults = effectiveFaults(records, key, stream);
      const guide = { broken: faults.brokenGuide === true, noListings: faults.noListings === true };
      const body = actionBody(provider, action, params, o.now(), guide);
      return { key, stream, answer: body ? { body } : text(400, `unknown action ${action}`) };
    }
    if (path === "/get.php") {
      if (!credentialsOk(params.get("username"), params.get("password")))
        return { key: "get.php", answer: text(401, "unauthorized") };
      const plus = (params.get("type") ?? "m3u_plus") !== "m3u";
      const output =
        params.get("output") === "m3u8" || params.get("output") === "hls" ? "m3u8" : "ts";
      const body = m3uBody(provider.catalogue, provider.url, o.username, o.password, {
        plus,
        output,
      });
      return { key: "get.php", answer: { type: "audio/x-mpegurl; charset=utf-8", body } };
    }
    let m = NESTED_LIST.exec(path);
    if (m) {
      if (!credentialsOk(params.get("username"), params.get("password")))
        return { key: "lists", answer: text(401, "unauthorized") };
      const depth = 1 + m[1].split("/").length - 1;
      const pieces = relativeM3uPieces(provider.catalogue, depth, o.username, o.password);
      return {
        key: "lists",
        answer: { type: "audio/x-mpegurl; charset=utf-8", body: buffered(pieces) },
      };
    }
    m = STREAM.exec(path);
    if (m)
      return {
        key: m[1],
        stream: m[4],
        answer: streamAnswer(m[1], m[2], m[3], Number(m[4]), m[5], path),
      };
    m = TIMESHIFT.exec(path);
    if (m) return { key: "timeshift", stream: m[5], answer: timeshiftAnswer(m, path) };
    m = IMAGE.exec(path);
    if (m) {
      const image = placeholderImage(m[1], m[2]);
      return { key: "image", answer: { type: image.type, body: [image.body] } };
    }
    const segment = path.startsWith("/media/") ? o.media?.segment?.(path) : undefined;
    if (segment) return { key: "segment", answer: streamed(segment) };
    return { key: "", answer: text(404, "not found") };
  }

  // `media` is a function of the stream request, or the media stand-in with its segment routes.
  const mediaFor = typeof o.media === "function" ? o.media : o.media?.media;

  function media(request) {
    return streamed((mediaFor && mediaFor(request)) || placeholderMedia(request));
  }

  function streamed(made) {
    // A body that is neither a buffer nor a list streams as it comes (an endless live feed).
    const body = made.body instanceof Uint8Array ? [made.body] : made.body;
    return { status: made.status ?? 200, type: made.type, body, headers: made.headers };
  }

  function streamAnswer(kind, user, pass, id, extension, path) {
    if (!credentialsOk(decode(user), decode(pass))) return text(403, "forbidden");
    const c = provider.catalogue;
    const exists =
      kind === "live"
        ? c.liveIndex(id) >= 0
        : kind === "movie"
          ? c.movieIndex(id) >= 0
          : findEpisode(c, id) !== null;
    if (!exists) return text(404, "no such stream");
    return media({ kind, id, extension, path });
  }

  function timeshiftAnswer(m, path) {
    if (!credentialsOk(decode(m[1]), decode(m[2]))) return text(403, "forbidden");
    const id = Number(m[5]);
    const index = provider.catalogue.liveIndex(id);
    const [, y, mo, d, h, mi] = SHIFT_START.exec(m[4]).map(Number);
    const start = zonedTime(y, mo, d, h, mi, o.timezone);
    provider.timeshifts.push({ id, start, minutes: Number(m[3]) });
    if (index < 0 || !inArchiveWindow(provider.catalogue.liveStream(index), start, o.now())) {
      return text(404, "no catch-up for this stream at that time");
    }
    return media({
      kind: "timeshift",
      id,
      extension: m[6],
      path,
      minutes: Number(m[3]),
      start: m[4],
    });
  }

  const server = createServer(async (req, res) => {
    const logged = { method: req.method, url: req.url, at: Date.now(), end: undefined };
    provider.requests.push(logged);
    res.once("close", () => {
      logged.end = Date.now();
    });
    // A long session keeps only the recent half of the log.
    if (provider.requests.length > 20_000) provider.requests.splice(0, 10_000);
    if (provider.timeshifts.length > 20_000) provider.timeshifts.splice(0, 10_000);
    try {
      const url = new URL(req.url, `http://${HOST}`);
      let path = url.pathname;
      const records = [provider.faults];
      const prefix = FAULT_PREFIX.exec(path);
      if (prefix) {
        records.push(parseFaults(decode(prefix[1]) ?? ""));
        path = path.slice(prefix[0].length);
      }
      if (url.searchParams.has("fault")) records.push(parseFaults(url.searchParams.get("fault")));
      if (req.method !== "GET" && req.method !== "HEAD") {
        await send(req, res, text(405, "method not allowed"));
        return;
      }
      const { key, stream, answer } = route(path, url, records);
      const { refuse, ...faults } = effectiveFaults(records, key, stream);
      if (refuse && path === "/player_api.php")
        answer.body = jsonBuffers(refusedAnswer(provider, refuse));
      const ranged = MEDIA_KEYS.has(key) ? rangedAnswer(answer, req.headers.range) : answer;
      await send(req, res, ranged, faults);
    } catch (error) {
      if (!res.headersSent)
        await send(
          req,
          res,
          text(error.message?.startsWith("unknown fault") ? 400 : 500, error.message),
        );
      else res.destroy();
    }
  });
  server.keepAliveTimeout = 1000;
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(o.port, HOST, resolve);
  });
  provider.port = server.address().port;
  provider.url = `http://${HOST}:${provider.port}`;
  provider.catalogue.origin = provider.url;

  return {
    url: provider.url,
    port: provider.port,
    username: o.username,
    password: o.password,
    catalogue: provider.catalogue,
    requests: provider.requests,
    timeshifts: provider.timeshifts,
    /** Faults for every later request (a record or a spec text); null clears them. */
    setFaults(faults) {
      provider.faults = toFaults(faults);
    },
    /** Answers an action ("account" for the account check) with this JSON value; undefined restores it. */
    setAnswer(action, value) {
      if (value === undefined) provider.answers.delete(action);
      else provider.answers.set(action, value);
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
