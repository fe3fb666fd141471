// A drop-in fetch that runs the request in the program's HTTP service, free of the
// page's cross-origin limits; the body streams back to the page.
import { invokeCommand } from "./invoke";
import { asError, cancelledError, untilAborted } from "./fetchErrors";
import { nativeBodyStream } from "./fetchBody";
import { buildResponse, nativeHeaders } from "./fetchResponse";

interface ShellFetchInit extends RequestInit {
  /** Milliseconds to wait for the connection. */
  connectTimeout?: number;
  maxRedirections?: number;
  /**
   * The subscription the address came from (its data named it): the program then lets it
   * reach this machine or the home network only where the subscription itself is.
   */
  subscription?: string;
  proxy?: unknown;
  danger?: unknown;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

interface SendAnswer {
  status?: unknown;
  statusText?: unknown;
  url?: unknown;
  headers?: unknown;
  rid?: unknown;
  bodyUrl?: unknown;
}

function headerPairs(given: HeadersInit | undefined, own: Headers): [string, string][] {
  const pairs: [string, string][] = [];
  const named = new Set<string>();
  new Headers(given).forEach((value, name) => {
    pairs.push([name, value]);
    named.add(name);
  });
  own.forEach((value, name) => {
    if (!named.has(name)) pairs.push([name, value]);
  });
  return pairs;
}

function withoutUndefined(record: Record<string, unknown>) {
  return Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined));
}

async function command<T>(name: string, args: object): Promise<T> {
  try {
    return await invokeCommand<T>(name, args);
  } catch (error) {
    throw asError(error);
  }
}

export async function shellFetch(input: string, init: ShellFetchInit = {}): Promise<Response> {
  const { connectTimeout, maxRedirections, subscription, proxy, danger, signal, ...requestInit } =
    init;
  if (signal?.aborted) throw cancelledError();

  const request = new Request(input, requestInit);
  const bytes = new Uint8Array(await request.arrayBuffer());
  const clientConfig = withoutUndefined({
    method: request.method,
    url: request.url,
    headers: headerPairs(requestInit.headers, request.headers),
    data: bytes.length ? Array.from(bytes) : null,
    maxRedirections,
    connectTimeout,
    subscription,
    proxy,
    danger,
  });
  if (signal?.aborted) throw cancelledError();

  const rid = await command<number>("plugin:http|fetch", { clientConfig });
  const cancelRequest = () => {
    invokeCommand("plugin:http|fetch_cancel", { rid }).catch(() => {});
  };
  if (signal?.aborted) {
    cancelRequest();
    throw cancelledError();
  }
  signal?.addEventListener("abort", cancelRequest, { once: true });
  let answer: SendAnswer;
  try {
    answer = await untilAborted(command<SendAnswer>("plugin:http|fetch_send", { rid }), signal);
  } finally {
    signal?.removeEventListener("abort", cancelRequest);
  }

  const status = Number(answer?.status);
  if (!Number.isInteger(status)) throw new Error("Invalid HTTP answer");
  const bodyRid = typeof answer.rid === "number" ? answer.rid : rid;
  const bodyUrl = typeof answer.bodyUrl === "string" && answer.bodyUrl ? answer.bodyUrl : undefined;
  const body = NULL_BODY_STATUSES.has(status) ? null : nativeBodyStream(bodyRid, bodyUrl, signal);
  return buildResponse(body, {
    status,
    statusText: typeof answer.statusText === "string" ? answer.statusText : "",
    url: typeof answer.url === "string" ? answer.url : request.url,
    headers: nativeHeaders(answer.headers),
  });
}
