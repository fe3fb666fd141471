// The real program under Xvfb: the page's own shellFetch (web/foundation/native) against loopback
// servers, through the native fetch bridge and the program's page server.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { startProgram } from "./lib/program.mjs";
import { bundlePageScript, webModule } from "./lib/page-script.mjs";

// shellFetch as the web build has it, bundled into one script the test puts into the page.
const bundleShellFetch = () =>
  bundlePageScript(
    `import { shellFetch } from ${webModule("foundation/native/shellFetch.ts")};\n(globalThis as any).__testShellFetch = shellFetch;\n`,
  );

const LIST = [
  { stream_id: 1, name: "Chaîne 1", category_id: "10" },
  { stream_id: 2, name: "Chaîne 2", category_id: "11" },
];

let program;
let server;
const seen = [];
let releaseStream = () => {};
const streamGone = [];

function serve(req, res) {
  seen.push({ url: req.url, userAgent: req.headers["user-agent"] });
  if (req.url.startsWith("/list.json")) {
    // No CORS headers: only a native request can read this answer from the page.
    res.writeHead(200, { "content-type": "application/json", "x-provider": "test" });
    res.end(JSON.stringify(LIST));
  } else if (req.url === "/held") {
    res.writeHead(200, { "content-type": "video/mp2t" });
    res.write("first piece");
    releaseStream = () => res.end(" and the rest");
  } else if (req.url === "/live.ts") {
    res.writeHead(200, { "content-type": "video/mp2t" });
    const packet = Buffer.alloc(188 * 32, 0x47);
    const timer = setInterval(() => res.write(packet), 5);
    res.on("close", () => {
      clearInterval(timer);
      streamGone.push(req.url);
    });
  } else {
    res.writeHead(404).end();
  }
}

before(async () => {
  server = createServer(serve);
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const code = await bundleShellFetch();
  program = await startProgram();
  await program.runScript(code);
});

after(async () => {
  await program?.close();
  await new Promise((ok) => server?.close(ok));
});

const url = (path) => `http://127.0.0.1:${server.address().port}${path}`;
const waitUntil = async (check) => {
  for (let i = 0; i < 200 && !check(); i++) await new Promise((ok) => setTimeout(ok, 50));
  return check();
};

test("the page fetches a JSON list from a loopback server through the bridge", async () => {
  const result = await program.evaluate(async (address) => {
    const response = await window.__testShellFetch(address, {
      connectTimeout: 15000,
      headers: { "User-Agent": "ZibTV/0.1.0" },
    });
    return {
      ok: response.ok,
      status: response.status,
      url: response.url,
      type: response.headers.get("content-type"),
      provider: response.headers.get("x-provider"),
      list: await response.json(),
    };
  }, url("/list.json?action=get_live_streams"));
  assert.deepEqual(result, {
    ok: true,
    status: 200,
    url: url("/list.json?action=get_live_streams"),
    type: "application/json",
    provider: "test",
    list: LIST,
  });
  const request = seen.find((r) => r.url.startsWith("/list.json"));
  assert.equal(request.userAgent, "ZibTV/0.1.0");
});

test("a streamed body is read chunk by chunk before it ends", async () => {
  const first = await program.evaluate(async (address) => {
    const response = await window.__testShellFetch(address, { connectTimeout: 15000 });
    window.__testReader = response.body.getReader();
    const { value } = await window.__testReader.read();
    return new TextDecoder().decode(value);
  }, url("/held"));
  assert.equal(
    first,
    "first piece",
    "the first piece arrives while the server still holds the rest",
  );
  releaseStream();
  const rest = await program.evaluate(async () => {
    let text = "";
    for (;;) {
      const { done, value } = await window.__testReader.read();
      if (done) return text;
      text += new TextDecoder().decode(value);
    }
  });
  assert.equal(rest, " and the rest");
});

test("aborting a live body cancels it natively", async () => {
  const outcome = await program.evaluate(async (address) => {
    const control = new AbortController();
    const response = await window.__testShellFetch(address, {
      signal: control.signal,
      connectTimeout: 15000,
    });
    const reader = response.body.getReader();
    let bytes = 0;
    while (bytes < 100000) bytes += (await reader.read()).value.byteLength;
    control.abort();
    try {
      await reader.read();
      return "kept reading";
    } catch (error) {
      return error.message;
    }
  }, url("/live.ts"));
  assert.equal(outcome, "Request cancelled");
  assert.ok(
    await waitUntil(() => streamGone.includes("/live.ts")),
    "the server saw the connection close",
  );
});

test("the bridge's own chunks carry the end flag", async () => {
  const chunks = await program.evaluate(async (address) => {
    const invoke = window.__ZIB_INTERNALS__.invoke;
    const rid = await invoke("plugin:http|fetch", {
      clientConfig: { method: "GET", url: address, headers: [], data: null },
    });
    const answer = await invoke("plugin:http|fetch_send", { rid });
    const out = [];
    for (;;) {
      const bytes = await invoke("plugin:http|fetch_read_body", { rid: answer.rid });
      out.push({
        kind: bytes instanceof Uint8Array,
        last: bytes[bytes.length - 1],
        size: bytes.length,
      });
      if (bytes[bytes.length - 1] === 1) return { chunks: out, bodyUrl: typeof answer.bodyUrl };
    }
  }, url("/list.json"));
  const size = Buffer.byteLength(JSON.stringify(LIST));
  assert.deepEqual(chunks.chunks, [
    { kind: true, last: 0, size: size + 1 },
    { kind: true, last: 1, size: 1 },
  ]);
  assert.equal(chunks.bodyUrl, "string");
});

test("addresses outside the scope are refused with the scope's text", async () => {
  const message = await program.evaluate(async () => {
    try {
      await window.__testShellFetch("ftp://127.0.0.1/list.txt");
      return "fetched";
    } catch (error) {
      return error.message;
    }
  });
  assert.equal(message, "url not allowed on the configured scope: ftp://127.0.0.1/list.txt");
});
