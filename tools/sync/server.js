// The loopback household service: the household resources (household.js) and the update host
// (updateHost.js), routes tried in order. 127.0.0.1 only. The request log holds no tokens.
import { createServer as createHttpServer } from "node:http";
import { createServer as createHttpsServer } from "node:https";
import { readFile } from "node:fs/promises";
import { send } from "../provider/send.js";
import { faultsFor, syncFaults } from "./faults.js";
import { householdOperation, householdRoutes } from "./household.js";
import { updateRoutes } from "./updateHost.js";

const HOST = "127.0.0.1";

const text = (status, message) => ({
  status,
  type: "text/plain; charset=utf-8",
  body: [Buffer.from(`${message}\n`, "utf8")],
});
// Pages are read by other origins (a browser page, the program's own one).
const CORS = {
  "access-control-allow-origin": "*",
  "access-control-allow-methods": "GET, POST, PUT, DELETE, OPTIONS",
  "access-control-allow-headers": "authorization, content-type",
  "access-control-max-age": "600",
};

/**
 * Starts the service; resolves once it listens.
 * options.port     port on 127.0.0.1 (0: a free one)
 * options.updates  the folder served under "/app/"
 * options.tls      { cert, key } file paths: HTTPS instead of HTTP
 * options.faults   fault switches (a spec text, a record or a list, see faults.js); scoped by
 *                  "action=<operation>": register, pull, push, remove, openLink, lookupLink,
 *                  answerLink, collectLink, confirmLink, collectConfirm,
 *                  manifest, package
 * options.pageSize items per pulled page
 * options.now      clock of the link slots (ms)
 * options.log      called with each request's log entry once answered
 * options.control  also answer "/_control/faults" (POST a spec text; empty clears),
 *                  "/_control/page-size" (POST a number) and "/_control/requests" (GET the
 *                  log; POST clears it), for tests in a browser page
 */
export async function startSyncService(options = {}) {
  const household = householdRoutes({ pageSize: options.pageSize, now: options.now });
  const routes = [household];
  if (options.updates) routes.push(updateRoutes(options.updates));
  const service = { faults: syncFaults(options.faults), requests: [], counts: new Map() };

  async function control(req, path) {
    let body = "";
    for await (const chunk of req) body += chunk;
    const done = { status: 200, body: [Buffer.from("{}")] };
    if (path === "/_control/faults" && req.method === "POST") {
      service.faults = syncFaults(body.trim() || null);
      service.counts.clear();
      return done;
    }
    if (
      path === "/_control/page-size" &&
      req.method === "POST" &&
      /^[1-9][0-9]*$/.test(body.trim())
    ) {
      household.state.pageSize = Number(body.trim());
      return done;
    }
    if (path === "/_control/requests") {
      if (req.method === "POST") service.requests.length = 0;
      return {
        status: 200,
        body: [
          Buffer.from(
            JSON.stringify(service.requests.filter((r) => !r.url.startsWith("/_control/"))),
          ),
        ],
      };
    }
    return text(400, "unknown control");
  }

  const handle = async (req, res) => {
    const entry = {
      method: req.method,
      url: req.url,
      bearer: typeof req.headers.authorization === "string",
      json: req.headers["content-type"] === "application/json",
    };
    service.requests.push(entry);
    if (service.requests.length > 20_000) service.requests.splice(0, 10_000);
    try {
      if (req.method === "OPTIONS") {
        await send(req, res, { status: 204, type: "text/plain", body: [], headers: CORS });
        return;
      }
      const url = new URL(req.url, `http://${HOST}`);
      if (options.control && url.pathname.startsWith("/_control/")) {
        await send(req, res, { ...(await control(req, url.pathname)), headers: CORS });
        return;
      }
      // A forced status or an immediate reset answers instead of the operation; every other
      // fault acts on the answer of an operation carried out ("drop": a push stored, unanswered).
      const op = householdOperation(req.method, url.pathname)?.op;
      const count = op ? (service.counts.get(op) ?? 0) + 1 : 0;
      if (op) service.counts.set(op, count);
      const early = op ? faultsFor(service.faults, op, count) : {};
      if (op && (early.status !== undefined || early.reset === true)) {
        entry.op = op;
        entry.status = early.status;
        await send(req, res, { ...text(500, "fault"), headers: CORS }, early);
        return;
      }
      for (const route of routes) {
        const found = await route(req.method, url.pathname, req, url);
        if (found) {
          entry.op = found.key;
          entry.status = found.answer.status ?? 200;
          let due = early;
          if (!op) {
            const n = (service.counts.get(found.key) ?? 0) + 1;
            service.counts.set(found.key, n);
            due = faultsFor(service.faults, found.key, n);
          }
          const { drop, ...faults } = due;
          if (drop) {
            req.socket.resetAndDestroy();
            return;
          }
          await send(
            req,
            res,
            { ...found.answer, headers: { ...CORS, ...found.answer.headers } },
            faults,
          );
          return;
        }
      }
      await send(req, res, { ...text(404, "not found"), headers: CORS });
    } catch (error) {
      if (!res.headersSent) await send(req, res, text(500, error.message));
      else res.destroy();
    } finally {
      options.log?.(entry);
    }
  };

  const tls = options.tls
    ? { cert: await readFile(options.tls.cert), key: await readFile(options.tls.key) }
    : null;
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
    /** Faults for later requests (see options.faults); null clears them and the counts. */
    setFaults(faults) {
      service.faults = syncFaults(faults);
      service.counts.clear();
    },
    /** Items per pulled page from now on. */
    setPageSize(size) {
      household.state.pageSize = size;
    },
    /** The clock of the link slots. */
    setClock(now) {
      household.state.now = now;
    },
    /** The stored items of a group (sealed, as pushed), for checks. */
    items(gid) {
      return [...(household.groups.get(gid)?.items.values() ?? [])];
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
