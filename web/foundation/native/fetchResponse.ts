// Builds a standard response from the native answer, keeping its final address,
// also for statuses the Response constructor refuses (1xx) and on every clone.

interface NativeAnswer {
  status: number;
  statusText: string;
  url: string;
  headers: Headers;
}

export function nativeHeaders(value: unknown): Headers {
  const headers = new Headers();
  const pairs: unknown[] = Array.isArray(value)
    ? value
    : value && typeof value === "object"
      ? Object.entries(value)
      : [];
  for (const pair of pairs) {
    if (!Array.isArray(pair) || pair.length < 2) continue;
    try {
      headers.append(String(pair[0]), String(pair[1]));
    } catch {
      // a header the page cannot represent is dropped
    }
  }
  return headers;
}

function decorate(response: Response, url: string, status: number | undefined): Response {
  const original = response.clone.bind(response);
  Object.defineProperty(response, "url", { value: url, configurable: true });
  if (status !== undefined) {
    Object.defineProperty(response, "status", { value: status, configurable: true });
    Object.defineProperty(response, "ok", {
      value: status >= 200 && status < 300,
      configurable: true,
    });
  }
  Object.defineProperty(response, "clone", {
    value: () => decorate(original(), url, status),
    configurable: true,
  });
  return response;
}

export function buildResponse(body: ReadableStream<Uint8Array> | null, answer: NativeAnswer) {
  const constructible = answer.status >= 200 && answer.status <= 599;
  const init = { status: constructible ? answer.status : 200, headers: answer.headers };
  let response: Response;
  try {
    response = new Response(body, { ...init, statusText: answer.statusText });
  } catch {
    response = new Response(body, init);
  }
  return decorate(response, answer.url, constructible ? undefined : answer.status);
}
