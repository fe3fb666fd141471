// The program's HTTP service for tests that talk to a loopback stand-in in tools/: installs
// "plugin:http|*" handlers on a fake shell that run each request with Node's own fetch and
// hand the body over chunk by chunk, as the program does. Loopback addresses only.
import type { FakeShell } from "./fakeShell";

interface Request {
  config: { method: string; url: string; headers: [string, string][]; data: number[] | null };
  abort: AbortController;
  reader?: ReadableStreamDefaultReader<Uint8Array>;
}

export function serveHttpFromNode(shell: FakeShell, realFetch: typeof fetch = fetch): void {
  const requests = new Map<number, Request>();
  let nextRid = 1;
  const cancel = ({ rid }: { rid: number }) => {
    requests.get(rid)?.abort.abort();
    requests.delete(rid);
    return null;
  };
  shell.handle("plugin:http|fetch", ({ clientConfig }) => {
    const rid = nextRid++;
    requests.set(rid, { config: clientConfig, abort: new AbortController() });
    return rid;
  });
  shell.handle("plugin:http|fetch_send", async ({ rid }) => {
    const request = requests.get(rid);
    if (!request) throw "request not found";
    const { method, url, headers, data } = request.config;
    if (new URL(url).hostname !== "127.0.0.1") throw "only loopback addresses in tests";
    let response: Response;
    try {
      response = await realFetch(url, {
        method,
        headers,
        body: data ? Uint8Array.from(data) : undefined,
        signal: request.abort.signal,
      });
    } catch (error) {
      throw String(error);
    }
    request.reader = response.body?.getReader();
    return {
      status: response.status,
      statusText: response.statusText,
      url,
      headers: [...response.headers],
      rid,
    };
  });
  shell.handle("plugin:http|fetch_read_body", async ({ rid }) => {
    const reader = requests.get(rid)?.reader;
    if (!reader) return [1];
    const { done, value } = await reader.read().catch((error) => {
      throw String(error);
    });
    if (done) {
      requests.delete(rid);
      return [1];
    }
    return [...value, 0];
  });
  shell.handle("plugin:http|fetch_cancel", cancel);
  shell.handle("plugin:http|fetch_cancel_body", cancel);
}
