// The household resources: groups of sealed items and the link slots of device linking. The
// service never sees a record in clear; it knows a group by its id and a hash of its token.
// A slot takes one answer and closes once its link is confirmed; a client that keeps asking
// for slots that are not there is refused for a while, so codes cannot be tried in bulk. The
// question for a confirmation may wait for it ("?wait=<seconds>"), so the sender hears it at once.
import { createHash, timingSafeEqual } from "node:crypto";

const GID = /^[0-9a-f]{32}$/;
const NAME = /^[A-Za-z0-9_-]{1,64}$/;
const SLOT = /^[A-Za-z0-9_-]{1,64}$/;
const BODY_MAX = 8 * 1024 * 1024;
const VALUE_MAX = 64 * 1024;
const PUB_MAX = 4096;
const BOX_MAX = 64 * 1024;
const ITEMS_MAX = 1000;
export const DEFAULT_PAGE_SIZE = 500;
/** A link code stays open for at least this long. */
export const SLOT_LIFETIME_MS = 11 * 60 * 1000;
/** Misses (slots asked for that are not open) a client may make in a minute. */
export const LINK_MISSES_PER_MINUTE = 10;
const MINUTE_MS = 60_000;
const TAG_MAX = 256;
/** Longest hold of a question for a confirmation, s: well inside a client's request time-out. */
export const CONFIRM_HOLD_MAX_S = 15;

const tokenHash = (token) => createHash("sha256").update(token, "utf8").digest();

const json = (status, value) => ({ status, body: [Buffer.from(JSON.stringify(value), "utf8")] });
const empty = (status) => ({ status, type: "text/plain", body: [] });
const problem = (status, message) => json(status, { error: message });

class BadRequest extends Error {}

async function readJson(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > BODY_MAX) throw new BadRequest("body too large");
    chunks.push(chunk);
  }
  try {
    return JSON.parse(Buffer.concat(chunks).toString("utf8"));
  } catch {
    throw new BadRequest("body is not JSON");
  }
}

const isText = (value, max) => typeof value === "string" && value.length > 0 && value.length <= max;
const isStamp = (value) => Number.isSafeInteger(value) && value >= 0;
const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);

function bearer(req) {
  const header = req.headers.authorization;
  const match = typeof header === "string" ? /^Bearer ([^\s]+)$/.exec(header) : null;
  return match ? match[1] : null;
}

/** Which operation a request is, and its parameters; null for paths that are not ours. */
export function householdOperation(method, path) {
  let m = /^\/v1\/groups\/([^/]+)$/.exec(path);
  if (m)
    return {
      op: method === "DELETE" ? "remove" : "register",
      method,
      gid: m[1],
      want: method === "DELETE" ? "DELETE" : "PUT",
    };
  m = /^\/v1\/groups\/([^/]+)\/items$/.exec(path);
  if (m)
    return {
      op: method === "POST" ? "push" : "pull",
      gid: m[1],
      want: method === "POST" ? "POST" : "GET",
    };
  if (path === "/v1/links") return { op: "openLink", want: "POST" };
  m = /^\/v1\/links\/([^/]+)\/confirm$/.exec(path);
  if (m)
    return {
      op: method === "POST" ? "confirmLink" : "collectConfirm",
      slot: m[1],
      want: method === "POST" ? "POST" : "GET",
    };
  m = /^\/v1\/links\/([^/]+)$/.exec(path);
  if (m) return { op: "lookupLink", slot: m[1], want: "GET" };
  m = /^\/v1\/links\/([^/]+)\/reply$/.exec(path);
  if (m)
    return {
      op: method === "POST" ? "answerLink" : "collectLink",
      slot: m[1],
      want: method === "POST" ? "POST" : "GET",
    };
  return null;
}

/**
 * The household routes over an in-memory store.
 * options.pageSize  items per pulled page
 * options.now       the clock of link slots, ms
 */
export function householdRoutes(options = {}) {
  const groups = new Map();
  const slots = new Map();
  const state = { pageSize: options.pageSize ?? DEFAULT_PAGE_SIZE, now: options.now ?? Date.now };
  /** Client address -> stamps of its misses in the last minute. */
  const misses = new Map();

  const client = (req) => req.socket.remoteAddress ?? "";
  function recentMisses(req) {
    const since = state.now() - MINUTE_MS;
    const kept = (misses.get(client(req)) ?? []).filter((at) => at > since);
    if (kept.length > 0) misses.set(client(req), kept);
    else misses.delete(client(req));
    return kept;
  }
  const tooMany = (req) =>
    recentMisses(req).length >= LINK_MISSES_PER_MINUTE ? problem(429, "too many tries") : null;
  function miss(req) {
    misses.set(client(req), [...recentMisses(req), state.now()]);
    return problem(404, "no such slot");
  }

  function group(req, gid) {
    const token = bearer(req);
    if (token === null) return { answer: problem(401, "bearer token required") };
    const found = groups.get(gid);
    if (!found) return { answer: problem(404, "no such group") };
    if (!timingSafeEqual(found.tokenHash, tokenHash(token)))
      return { answer: problem(403, "wrong token") };
    return { found };
  }

  function openSlot(id) {
    const slot = slots.get(id);
    if (slot && slot.expires <= state.now()) {
      slots.delete(id);
      return undefined;
    }
    return slot;
  }

  const handlers = {
    register(req, { gid }) {
      const token = bearer(req);
      if (token === null) return problem(401, "bearer token required");
      const found = groups.get(gid);
      if (!found) {
        groups.set(gid, { tokenHash: tokenHash(token), items: new Map(), rev: 0 });
        return empty(201);
      }
      return timingSafeEqual(found.tokenHash, tokenHash(token))
        ? empty(200)
        : problem(403, "wrong token");
    },
    remove(req, { gid }) {
      const { found, answer } = group(req, gid);
      if (!found) return answer;
      groups.delete(gid);
      return empty(204);
    },
    pull(req, { gid, url }) {
      const { found, answer } = group(req, gid);
      if (!found) return answer;
      const sinceText = url.searchParams.get("since") ?? "0";
      if (!/^[0-9]{1,15}$/.test(sinceText)) throw new BadRequest("since must be a revision");
      const since = Number(sinceText);
      const newer = [...found.items.values()]
        .filter((item) => item.rev > since)
        .sort((a, b) => a.rev - b.rev);
      const page = newer.slice(0, state.pageSize);
      const rev = page.length > 0 ? page[page.length - 1].rev : Math.max(since, 0);
      const items = page.map(({ k, v, t }) => ({ k, v, t }));
      return json(200, { items, rev, more: newer.length > page.length });
    },
    async push(req, { gid }) {
      const { found, answer } = group(req, gid);
      if (!found) return answer;
      const body = await readJson(req);
      if (!isObject(body) || !Array.isArray(body.items) || body.items.length > ITEMS_MAX) {
        throw new BadRequest("items must be a list");
      }
      for (const item of body.items) {
        if (
          !isObject(item) ||
          !NAME.test(item.k ?? "") ||
          !isText(item.v, VALUE_MAX) ||
          !isStamp(item.t)
        ) {
          throw new BadRequest("bad item");
        }
      }
      for (const { k, v, t } of body.items) {
        const held = found.items.get(k);
        // The largest stamp stays; an equal one replaces, so a device can re-send its value.
        if (held && held.t > t) continue;
        found.items.set(k, { k, v, t, rev: ++found.rev });
      }
      return json(200, { rev: found.rev });
    },
    async openLink(req) {
      const body = await readJson(req);
      if (!isObject(body) || !SLOT.test(body.slot ?? "") || !isText(body.pub, PUB_MAX))
        throw new BadRequest("bad link");
      if (openSlot(body.slot)) return problem(409, "slot taken");
      slots.set(body.slot, { pub: body.pub, reply: null, expires: state.now() + SLOT_LIFETIME_MS });
      return empty(201);
    },
    // An answered slot is no longer there for anyone else to look up.
    lookupLink(req, { slot: id }) {
      const refused = tooMany(req);
      if (refused) return refused;
      const slot = openSlot(id);
      return slot && !slot.reply ? json(200, { pub: slot.pub }) : miss(req);
    },
    async answerLink(req, { slot: id }) {
      const refused = tooMany(req);
      if (refused) return refused;
      const body = await readJson(req);
      if (!isObject(body) || !isText(body.pub, PUB_MAX) || !isText(body.box, BOX_MAX))
        throw new BadRequest("bad reply");
      const slot = openSlot(id);
      if (!slot) return miss(req);
      if (slot.reply) return problem(409, "already answered");
      slot.reply = { pub: body.pub, box: body.box };
      return empty(201);
    },
    collectLink(req, { slot: id }) {
      const slot = openSlot(id);
      if (!slot) return problem(404, "no such slot");
      if (!slot.reply) return empty(204);
      return json(200, slot.reply);
    },
    async confirmLink(req, { slot: id }) {
      const body = await readJson(req);
      if (!isObject(body) || !isText(body.tag, TAG_MAX)) throw new BadRequest("bad confirmation");
      const slot = openSlot(id);
      if (!slot || !slot.reply) return problem(404, "no such slot");
      if (slot.confirm) return problem(409, "already confirmed");
      slot.confirm = body.tag;
      for (const wake of slot.waiting ?? []) wake();
      return empty(201);
    },
    // The first completed link closes the slot.
    async collectConfirm(req, { slot: id, url }) {
      const holdText = url.searchParams.get("wait") ?? "0";
      if (!/^[0-9]{1,3}$/.test(holdText)) throw new BadRequest("wait must be seconds");
      const hold = Math.min(Number(holdText), CONFIRM_HOLD_MAX_S) * 1000;
      let slot = openSlot(id);
      if (slot && !slot.confirm && hold > 0) {
        await confirmed(slot, req, hold);
        slot = openSlot(id);
      }
      if (!slot) return problem(404, "no such slot");
      if (!slot.confirm) return empty(204);
      slots.delete(id);
      return json(200, { tag: slot.confirm });
    },
  };

  /** Until the slot is confirmed, `ms` have passed or the asking client has gone. */
  function confirmed(slot, req, ms) {
    return new Promise((resolve) => {
      slot.waiting ??= new Set();
      const done = () => {
        clearTimeout(timer);
        slot.waiting.delete(done);
        req.socket.off("close", done);
        resolve();
      };
      const timer = setTimeout(done, ms);
      timer.unref?.();
      slot.waiting.add(done);
      req.socket.once("close", done);
    });
  }

  async function route(method, path, req, url) {
    const found = householdOperation(method, path);
    if (!found) return null;
    const { op, want } = found;
    if (method !== want) return { key: op, answer: problem(405, "method not allowed") };
    if (found.gid !== undefined && !GID.test(found.gid))
      return { key: op, answer: problem(400, "bad group id") };
    if (found.slot !== undefined && !SLOT.test(found.slot))
      return { key: op, answer: problem(400, "bad slot") };
    try {
      return { key: op, answer: await handlers[op](req, { ...found, url }) };
    } catch (error) {
      if (error instanceof BadRequest) return { key: op, answer: problem(400, error.message) };
      throw error;
    }
  }
  route.state = state;
  route.groups = groups;
  return route;
}
