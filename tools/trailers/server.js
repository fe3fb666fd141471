// The loopback stand-in of YouTube's main host (the oEmbed check) and its privacy-enhanced
// embed host (the player page), on two ports of 127.0.0.1 so they are two origins. Each
// video id can be made to vanish (404, 400, 401), answer late or never, and play to its
// end, fail, buffer forever or never start; CORS headers can be switched off.
import { createServer } from "node:http";
import { setTimeout as sleep } from "node:timers/promises";
import { embedPage, wanderPage } from "./embedPage.js";

const HOST = "127.0.0.1";
const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;

/** How a video behaves in the player page. */
export const PLAYBACKS = ["play", "end", "error", "buffer", "never", "wander"];

const DEFAULT_VIDEO = { oembed: 200, playback: "play", duration: 120, delayMs: 0, stall: false };
const END_DURATION_S = 3;

const STATUS_TEXT = { 400: "Bad Request", 401: "Unauthorized", 404: "Not Found" };

function videoOf(state, id) {
  const given = state.videos.get(id) ?? {};
  const video = { ...DEFAULT_VIDEO, ...given };
  if (video.playback === "end" && given.duration === undefined) video.duration = END_DURATION_S;
  return video;
}

function oembedAnswer(id, origin) {
  return {
    title: `Trailer ${id}`,
    author_name: "ZibTV stand-in",
    author_url: `${origin}/@zibtv`,
    type: "video",
    height: 113,
    width: 200,
    version: "1.0",
    provider_name: "YouTube",
    provider_url: "https://www.youtube.com/",
    thumbnail_height: 360,
    thumbnail_width: 480,
    thumbnail_url: `${origin}/vi/${id}/hqdefault.jpg`,
    html: `<iframe width="200" height="113" src="${origin}/embed/${id}?feature=oembed" frameborder="0" allowfullscreen title="Trailer ${id}"></iframe>`,
  };
}

async function readBody(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > 64 * 1024) break;
    chunks.push(chunk);
  }
  return Buffer.concat(chunks).toString("utf8");
}

function listen(server) {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, HOST, () => resolve(server.address().port));
  });
}

/** Starts both hosts; resolves once they listen. */
export async function startTrailers(options = {}) {
  const state = {
    videos: new Map(Object.entries(options.videos ?? {})),
    cors: options.cors ?? true,
    requests: [],
    commands: [],
  };
  const sockets = new Set();
  let mainUrl = "";
  let embedUrl = "";

  const send = (res, status, type, body, headers = {}) => {
    res.writeHead(status, { "content-type": type, "cache-control": "no-store", ...headers });
    res.end(body);
  };

  async function log(req, res) {
    try {
      const entry = JSON.parse(await readBody(req));
      if (entry && typeof entry === "object") state.commands.push(entry);
    } catch {
      // Not ours: ignored.
    }
    send(res, 204, "text/plain", "");
  }

  async function oembed(req, res, url) {
    const cors = state.cors ? { "access-control-allow-origin": "*" } : {};
    if (req.method === "OPTIONS") return send(res, 204, "text/plain", "", cors);
    let id = null;
    try {
      const watch = new URL(url.searchParams.get("url") ?? "");
      id = watch.searchParams.get("v");
    } catch {
      id = null;
    }
    if (url.searchParams.get("format") !== "json" || !id || !VIDEO_ID.test(id))
      return send(res, 400, "text/html", STATUS_TEXT[400], cors);
    const video = videoOf(state, id);
    if (video.stall) return; // The socket stays open until the client gives up or we close.
    if (video.delayMs > 0) await sleep(video.delayMs);
    if (res.destroyed) return;
    if (video.oembed !== 200)
      return send(res, video.oembed, "text/html", STATUS_TEXT[video.oembed] ?? "Error", cors);
    send(res, 200, "application/json", JSON.stringify(oembedAnswer(id, mainUrl)), cors);
  }

  const record = (host, req, url) =>
    state.requests.push({
      host,
      method: req.method,
      path: url.pathname,
      query: url.search.slice(1),
      headers: { ...req.headers },
    });

  const main = createServer((req, res) => {
    const url = new URL(req.url, mainUrl);
    if (url.pathname === "/__log" && req.method === "POST") return void log(req, res);
    record("main", req, url);
    if (url.pathname === "/oembed") return void oembed(req, res, url);
    if (url.pathname === "/elsewhere") return send(res, 200, "text/html", wanderPage());
    send(res, 404, "text/html", STATUS_TEXT[404]);
  });
  const embed = createServer((req, res) => {
    const url = new URL(req.url, embedUrl);
    if (url.pathname === "/__log" && req.method === "POST") return void log(req, res);
    record("embed", req, url);
    const m = /^\/embed\/([A-Za-z0-9_-]{11})$/.exec(url.pathname);
    if (!m) return send(res, 404, "text/html", STATUS_TEXT[404]);
    send(res, 200, "text/html", embedPage(m[1], videoOf(state, m[1]), `${mainUrl}/elsewhere`));
  });
  for (const server of [main, embed])
    server.on("connection", (socket) => {
      sockets.add(socket);
      socket.on("close", () => sockets.delete(socket));
    });
  mainUrl = `http://${HOST}:${await listen(main)}`;
  embedUrl = `http://${HOST}:${await listen(embed)}`;

  return {
    /** VITE_YOUTUBE_ORIGIN of a build that uses the stand-in. */
    origin: mainUrl,
    /** VITE_YOUTUBE_EMBED_ORIGIN of that build. */
    embedOrigin: embedUrl,
    requests: state.requests,
    /** Every message a player page received: its kind, command, arguments and own origin. */
    commands: state.commands,
    setVideo(id, video) {
      state.videos.set(id, { ...(state.videos.get(id) ?? {}), ...video });
    },
    setCors(on) {
      state.cors = on;
    },
    oembedRequests: () => state.requests.filter((r) => r.path === "/oembed" && r.method === "GET"),
    close() {
      for (const socket of sockets) socket.destroy();
      return Promise.all(
        [main, embed].map((server) => new Promise((resolve) => server.close(() => resolve()))),
      );
    },
  };
}
