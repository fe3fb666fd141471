// The household service's client: one bounded request helper and the ten operations. Tokens,
// bodies and answers never reach an error text.
import { readBoundedBody } from "../../foundation/native/boundedBody";
import { isInsideShell } from "../../foundation/native/environment";
import { shellFetch } from "../../foundation/native/shellFetch";
import { syncServerBase } from "./syncServerBase";

const SYNC_REQUEST_LIMIT_MS = 20_000;
const SYNC_CONNECT_TIMEOUT_MS = 15_000;
/** No answer is larger than a page of pulled items, and none may be larger than this. */
export const SYNC_ANSWER_MAX_BYTES = 16 * 1024 * 1024;
export const SYNC_ANSWER_TOO_LARGE = "The household service's answer is larger than 16 MiB";

export interface SyncItem {
  /** The item name. */
  k: string;
  /** The sealed value. */
  v: string;
  t: number;
}

interface SyncPage {
  items: SyncItem[];
  rev: number;
  more: boolean;
}

interface SyncAnswer {
  status: number;
  data: unknown;
}

interface SyncRequestOptions {
  method?: string;
  token?: string;
  body?: unknown;
}

export class SyncHttpError extends Error {
  constructor(readonly status: number) {
    super(`HTTP ${status}`);
    this.name = "SyncHttpError";
  }
}

/** Test seams: the base, the limit of one exchange and the fetch in use. */
export const syncTransport = {
  base: () => syncServerBase,
  limitMs: SYNC_REQUEST_LIMIT_MS,
  fetch: (url: string, init: RequestInit): Promise<Response> =>
    isInsideShell()
      ? shellFetch(url, { ...init, connectTimeout: SYNC_CONNECT_TIMEOUT_MS })
      : fetch(url, init),
};

export async function syncRequest(
  path: string,
  options: SyncRequestOptions = {},
): Promise<SyncAnswer> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), syncTransport.limitMs);
  try {
    const headers: Record<string, string> = {};
    if (options.token !== undefined) headers.Authorization = `Bearer ${options.token}`;
    const hasBody = options.body !== undefined;
    if (hasBody) headers["Content-Type"] = "application/json";
    const response = await syncTransport.fetch(syncTransport.base() + path, {
      method: options.method ?? "GET",
      headers,
      body: hasBody ? JSON.stringify(options.body) : undefined,
      cache: "no-store",
      signal: abort.signal,
    });
    const text = new TextDecoder().decode(
      await readBoundedBody(response, SYNC_ANSWER_MAX_BYTES, SYNC_ANSWER_TOO_LARGE),
    );
    let data: unknown = null;
    if (text !== "") {
      try {
        data = JSON.parse(text);
      } catch {
        // A refusal stays a status (403 and 404 mean the household is gone) even when a
        // proxy on the way wrote it as a page.
        if (response.ok) {
          throw new Error(
            `The household service answered ${response.status} with a body that is not JSON`,
          );
        }
      }
    }
    return { status: response.status, data };
  } finally {
    clearTimeout(timer);
  }
}

export function expectStatus(answer: SyncAnswer, ...expected: number[]): unknown {
  if (!expected.includes(answer.status)) throw new SyncHttpError(answer.status);
  return answer.data;
}

function shapeError(what: string): Error {
  return new Error(`The household service's answer has the wrong shape: ${what}`);
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function readPage(data: unknown, since: number): SyncPage {
  if (!isObject(data)) throw shapeError("not an object");
  const { items, rev, more } = data;
  if (!Array.isArray(items)) throw shapeError("items is not a list");
  if (!Number.isSafeInteger(rev) || (rev as number) < 0) throw shapeError("rev");
  if ((rev as number) < since) throw shapeError("rev went back");
  if (typeof more !== "boolean") throw shapeError("more");
  const page: SyncItem[] = [];
  for (const item of items) {
    // The device reads only v and t; an item without them is skipped, not the page.
    if (!isObject(item) || typeof item.v !== "string" || typeof item.t !== "number") continue;
    page.push({ k: typeof item.k === "string" ? item.k : "", v: item.v, t: item.t });
  }
  return { items: page, rev: rev as number, more };
}

function readLink(data: unknown, box: boolean): { pub: string; box?: string } {
  if (!isObject(data) || typeof data.pub !== "string") throw shapeError("pub");
  if (!box) return { pub: data.pub };
  if (typeof data.box !== "string") throw shapeError("box");
  return { pub: data.pub, box: data.box };
}

const group = (gid: string) => `/v1/groups/${encodeURIComponent(gid)}`;
const link = (slot: string) => `/v1/links/${encodeURIComponent(slot)}`;

export const syncApi = {
  async register(gid: string, token: string): Promise<void> {
    expectStatus(await syncRequest(group(gid), { method: "PUT", token }), 200, 201);
  },
  /** 403 and 404 throw as SyncHttpError: the household is gone. */
  async pull(gid: string, token: string, since: number): Promise<SyncPage> {
    const answer = await syncRequest(`${group(gid)}/items?since=${since}`, { token });
    return readPage(expectStatus(answer, 200), since);
  },
  async push(gid: string, token: string, items: SyncItem[]): Promise<void> {
    const answer = await syncRequest(`${group(gid)}/items`, {
      method: "POST",
      token,
      body: { items },
    });
    expectStatus(answer, 200);
  },
  /** 404: already gone. */
  async remove(gid: string, token: string): Promise<void> {
    expectStatus(await syncRequest(group(gid), { method: "DELETE", token }), 204, 404);
  },
  /** False when the slot is taken (409). */
  async openLink(slot: string, pub: string): Promise<boolean> {
    const answer = await syncRequest("/v1/links", { method: "POST", body: { slot, pub } });
    expectStatus(answer, 201, 409);
    return answer.status === 201;
  },
  /** Null when there is no such slot; 429 (too many tries) throws. */
  async lookupLink(slot: string): Promise<{ pub: string } | null> {
    const answer = await syncRequest(link(slot));
    const data = expectStatus(answer, 200, 404);
    return answer.status === 404 ? null : readLink(data, false);
  },
  /** 404 (slot gone), 409 (answered already) and 429 (too many tries) throw. */
  async answerLink(slot: string, pub: string, box: string): Promise<void> {
    expectStatus(
      await syncRequest(`${link(slot)}/reply`, { method: "POST", body: { pub, box } }),
      201,
    );
  },
  /** Null while no reply has come; 404 (slot gone) throws. */
  async collectLink(slot: string): Promise<{ pub: string; box: string } | null> {
    const answer = await syncRequest(`${link(slot)}/reply`);
    const data = expectStatus(answer, 200, 204);
    return answer.status === 204 ? null : (readLink(data, true) as { pub: string; box: string });
  },
  /** The receiver's key confirmation, or its word that the reply did not open. */
  async confirmLink(slot: string, tag: string): Promise<void> {
    expectStatus(
      await syncRequest(`${link(slot)}/confirm`, { method: "POST", body: { tag } }),
      201,
    );
  },
  /**
   * Null while none has come; 404 (slot gone) throws. With `holdSeconds` the service may keep
   * the question open until a confirmation comes or that time has passed.
   */
  async collectConfirm(slot: string, holdSeconds?: number): Promise<string | null> {
    const hold = holdSeconds === undefined ? "" : `?wait=${holdSeconds}`;
    const answer = await syncRequest(`${link(slot)}/confirm${hold}`);
    const data = expectStatus(answer, 200, 204);
    if (answer.status === 204) return null;
    if (!isObject(data) || typeof data.tag !== "string") throw shapeError("tag");
    return data.tag;
  },
};
