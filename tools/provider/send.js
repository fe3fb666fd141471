// Writes an answer, applying the fault switches on the way.
import { once } from "node:events";
import { setTimeout as sleep } from "node:timers/promises";
import { byteLength } from "./body.js";

const INVALID_JSON = Buffer.from("<html><body><h1>502 Bad Gateway</h1></body></html>", "utf8");

function gone(res) {
  return res.destroyed || res.socket === null || res.socket.destroyed;
}

/** Waits for the first of the [emitter, event] pairs. */
async function first(...events) {
  // The waits that lose the race take their listeners away, or every pause would leave some.
  const done = new AbortController();
  const { signal } = done;
  try {
    await Promise.race(events.map(([emitter, event]) => once(emitter, event, { signal })));
  } finally {
    done.abort();
  }
}

async function write(res, chunk) {
  if (res.write(chunk)) return;
  await first([res, "drain"], [res, "close"]);
}

/**
 * A request can arrive on a kept-alive connection once the client has the whole previous
 * answer, before that answer has ended here (a paced body sleeps after its last piece).
 * Node gives its response the connection only when the previous one ends.
 */
async function turn(req, res) {
  if (res.socket || res.destroyed || req.socket.destroyed) return;
  await first([res, "socket"], [req.socket, "close"]);
}

/**
 * Sends `body` (a list of buffers, or an iterable of buffers of unknown
 * length) with the given faults: delay, reset, status, invalid-json,
 * no-length, trickle, stall, hold, truncate.
 */
export async function send(req, res, answer, faults = {}) {
  let { status = 200, type = "application/json", body } = answer;
  await turn(req, res);
  if (faults.delay) await sleep(faults.delay);
  if (gone(res)) return;
  if (faults.reset === true) {
    req.socket.resetAndDestroy();
    return;
  }
  if (faults.status !== undefined) {
    status = faults.status;
    type = "text/plain; charset=utf-8";
    body = [Buffer.from(`fault: status ${status}\n`, "utf8")];
  }
  if (faults.invalidJson) body = [INVALID_JSON];

  const known = Array.isArray(body);
  const total = known ? byteLength(body) : undefined;
  const headers = { "content-type": type, "cache-control": "no-store", ...(answer.headers ?? {}) };
  if (known && !faults.noLength) headers["content-length"] = String(total);
  res.writeHead(status, headers);

  // Bytes to send before the fault takes effect.
  let limit = Infinity;
  let after = "end";
  if (faults.stall !== undefined) {
    limit = faults.stall === true ? 0 : faults.stall;
    after = "stall";
  } else if (faults.hold !== undefined) {
    // Only a body longer than the limit stalls: short ranged reads of a big file still end.
    limit = faults.hold;
    after = known && total <= limit ? "end" : "stall";
  } else if (typeof faults.reset === "number") {
    limit = faults.reset;
    after = "reset";
  } else if (faults.truncate) {
    limit = known ? Math.floor(total / 2) : 1;
    after = "truncate";
  }
  const piece = faults.trickle ? Math.max(1, faults.trickleBytes ?? 64) : Infinity;

  let sent = 0;
  outer: for await (const chunk of body) {
    let offset = 0;
    while (offset < chunk.length) {
      if (gone(res)) return;
      if (sent >= limit) break outer;
      const end = Math.min(chunk.length, offset + piece, offset + (limit - sent));
      const part = offset === 0 && end === chunk.length ? chunk : chunk.subarray(offset, end);
      await write(res, part);
      sent += part.length;
      offset = end;
      if (faults.trickle) await sleep(faults.trickle);
    }
  }
  if (gone(res)) return;
  if (after === "end") {
    res.end();
    return;
  }
  // Push out what was written before acting on the connection.
  if (sent === 0) res.flushHeaders();
  await sleep(20);
  if (gone(res)) return;
  if (after === "stall") return; // left open until the client gives up or the provider closes
  if (after === "reset") req.socket.resetAndDestroy();
  else req.socket.destroySoon();
}
