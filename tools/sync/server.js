// The loopback household service: for now its update host (see updateHost.js). Routes are a
// list tried in order, so the household resources can join the update ones. 127.0.0.1 only.
import { createServer as createHttpServer } from "node:http";
import { createServer as createHttpsServer } from "node:https";
import { readFile } from "node:fs/promises";
import { effectiveFaults, parseFaults } from "../provider/faults.js";
import { send } from "../provider/send.js";
import { updateRoutes } from "./updateHost.js";

const HOST = "127.0.0.1";

const text = (status, message) => ({ status, type: "text/plain; charset=utf-8", body: [Buffer.from(`${message}\n`, "utf8")] });
const toFaults = (value) => (typeof value === "string" ? parseFaults(value) : (value ?? null));

/**
 * Starts the service; resolves once it listens.
 * options.port     port on 127.0.0.1 (0: a free one)
 * options.updates  the folder served under "/app/"
 * options.tls      { cert, key } file paths: HTTPS instead of HTTP
 * options.faults   fault switches for every request (a record or a spec text, see
 *                  tools/provider/faults.js); "action=manifest" or "action=package" scopes them
 */
export async function startSyncService(options = {}) {
  const routes = [];
  if (options.updates) routes.push(updateRoutes(options.updates));
  const service = { faults: toFaults(options.faults), requests: [] };

  const handle = async (req, res) => {
    service.requests.push({ method: req.method, url: req.url });
    if (service.requests.length > 20_000) service.requests.splice(0, 10_000);
    try {
      const path = new URL(req.url, `http://${HOST}`).pathname;
      for (const route of routes) {
        const found = await route(req.method, path);
        if (found) {
          await send(req, res, found.answer, effectiveFaults([service.faults], found.key));
          return;
        }
      }
      await send(req, res, text(404, "not found"));
    } catch (error) {
      if (!res.headersSent) await send(req, res, text(500, error.message));
      else res.destroy();
    }
  };

  const tls = options.tls ? { cert: await readFile(options.tls.cert), key: await readFile(options.tls.key) } : null;
  const server = tls ? createHttpsServer(tls, handle) : createHttpServer(handle);
  server.keepAliveTimeout = 1000;
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 0, HOST, resolve);
  });
  const port = server.address().port;
  const url = `${tls ? "https" : "http"}://${HOST}:${port}`;
  return {
    url,
    port,
    requests: service.requests,
    /** Faults for every later request (a record or a spec text); null clears them. */
    setFaults(faults) {
      service.faults = toFaults(faults);
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
