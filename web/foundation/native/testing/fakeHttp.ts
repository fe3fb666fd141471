// In-memory stand-in for the program's HTTP service: scripted answers, bodies served
// through a one-time loopback address or chunk by chunk.

export interface FakeHttpRequest {
  method: string;
  url: string;
  headers: [string, string][];
  data: number[] | null;
  connectTimeout?: number;
  [option: string]: unknown;
}

export interface FakeHttpReply {
  status?: number;
  statusText?: string;
  /** Final address after redirects; the request's by default. */
  url?: string;
  headers?: [string, string][] | Record<string, string>;
  /** Body chunks, delivered one per read. */
  chunks?: (Uint8Array | string)[];
  /** "bodyUrl" (default): the page fetches a loopback address; "readBody": fetch_read_body. */
  via?: "bodyUrl" | "readBody";
  /** fetch_send rejects with this error text. */
  error?: string;
}

export type FakeHttpRoute = FakeHttpReply | ((request: FakeHttpRequest) => FakeHttpReply);

export interface FakeHttp {
  /** Answers requests whose address equals `url` (or every request for "*"). */
  route(url: string, reply: FakeHttpRoute): void;
  /** Every request the page sent, in order. */
  readonly requests: FakeHttpRequest[];
  /** Body addresses the page fetched. */
  readonly bodyFetches: string[];
}

const BODY_BASE = "http://127.0.0.1:9/__zib_body/";
const encoder = new TextEncoder();

interface Pending {
  request: FakeHttpRequest;
  reply?: FakeHttpReply;
  chunks: Uint8Array[];
}

export function createFakeHttp() {
  const routes = new Map<string, FakeHttpRoute>();
  const requests: FakeHttpRequest[] = [];
  const bodyFetches: string[] = [];
  const pending = new Map<number, Pending>();
  const bodies = new Map<string, Uint8Array[]>();
  let nextRid = 1;

  const replyFor = (request: FakeHttpRequest): FakeHttpReply => {
    const route = routes.get(request.url) ?? routes.get("*");
    if (!route) return { status: 404, statusText: "Not Found", chunks: [] };
    return typeof route === "function" ? route(request) : route;
  };

  const handlers: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:http|fetch": (args) => {
      const request = args.clientConfig as FakeHttpRequest;
      requests.push(request);
      const rid = nextRid++;
      pending.set(rid, { request, chunks: [] });
      return rid;
    },
    "plugin:http|fetch_send": (args) => {
      const rid = Number(args.rid);
      const entry = pending.get(rid);
      if (!entry) throw "request not found";
      const reply = replyFor(entry.request);
      if (reply.error !== undefined) throw reply.error;
      entry.reply = reply;
      entry.chunks = (reply.chunks ?? []).map((c) =>
        typeof c === "string" ? encoder.encode(c) : c,
      );
      let bodyUrl: string | undefined;
      if ((reply.via ?? "bodyUrl") === "bodyUrl") {
        bodyUrl = `${BODY_BASE}${rid}-${Math.random().toString(36).slice(2)}`;
        bodies.set(bodyUrl, entry.chunks);
      }
      return {
        status: reply.status ?? 200,
        statusText: reply.statusText ?? "OK",
        url: reply.url ?? entry.request.url,
        headers: reply.headers ?? [],
        rid,
        bodyUrl,
      };
    },
    "plugin:http|fetch_read_body": (args) => {
      const entry = pending.get(Number(args.rid));
      if (!entry) throw "body not found";
      const chunk = entry.chunks.shift();
      if (!chunk) return Uint8Array.of(1);
      const framed = new Uint8Array(chunk.length + 1);
      framed.set(chunk);
      return framed;
    },
    "plugin:http|fetch_cancel": () => null,
    "plugin:http|fetch_cancel_body": () => null,
  };

  /** Serves the one-time body addresses; everything else goes to the real fetch. */
  const wrapFetch =
    (realFetch: typeof fetch): typeof fetch =>
    async (input, init) => {
      const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
      if (!url.startsWith(BODY_BASE)) return realFetch(input, init);
      bodyFetches.push(url);
      const chunks = bodies.get(url);
      bodies.delete(url);
      if (!chunks) return new Response(null, { status: 410 });
      const signal = init?.signal;
      const stream = new ReadableStream<Uint8Array>(
        {
          pull(controller) {
            if (signal?.aborted) return controller.error(signal.reason);
            const chunk = chunks.shift();
            if (chunk) controller.enqueue(chunk);
            else controller.close();
          },
        },
        { highWaterMark: 0 },
      );
      return new Response(stream, { status: 200 });
    };

  const http: FakeHttp = {
    route: (url, reply) => void routes.set(url, reply),
    requests,
    bodyFetches,
  };
  return { http, handlers, wrapFetch };
}
