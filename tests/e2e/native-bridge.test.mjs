// The real program under Xvfb: its window, its own origin, and the page bridge between the
// page and the native side.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { startProgram } from "./lib/program.mjs";
import { until } from "./lib/until.mjs";

let program;
let foreign; // a server of another origin on 127.0.0.1: frames, windows and navigations aim there
const foreignRequests = [];

before(async () => {
  foreign = createServer((req, res) => {
    foreignRequests.push({
      url: req.url,
      userAgent: req.headers["user-agent"],
    });
    res.writeHead(200, { "content-type": "text/html" });
    res.end("<!doctype html><p>another origin</p>");
  });
  await new Promise((ok) => foreign.listen(0, "127.0.0.1", ok));
  program = await startProgram();
});

after(async () => {
  const closing = await program?.close();
  await new Promise((ok) => foreign?.close(ok));
  assert.equal(
    closing?.programExited,
    true,
    "ending the session closes the window and ends the program",
  );
});

const foreignUrl = (path) => `http://127.0.0.1:${foreign.address().port}${path}`;

test("the window opens centred at 1400 × 900 on the program's own origin", async () => {
  const rect = await program.windowRect();
  assert.deepEqual(rect, { x: 100, y: 50, width: 1400, height: 900 });
  assert.match(program.origin, /^http:\/\/zibtv\.localhost:\d+$/);
  const page = await program.evaluate(() => ({
    path: location.pathname,
    userAgent: navigator.userAgent,
    secure: window.isSecureContext,
    root: document.querySelector("#root") !== null,
  }));
  assert.deepEqual(page, {
    path: "/index.html",
    userAgent: "ZibTV/0.1.0",
    secure: true,
    root: true,
  });
});

test("the page carries the bridge and the system facts, frozen", async () => {
  const bridge = await program.evaluate(() => ({
    ipcFrozen: Object.isFrozen(window.ipc),
    postMessage: typeof window.ipc.postMessage,
    internalsFrozen: Object.isFrozen(window.__ZIB_INTERNALS__),
    label: window.__ZIB_INTERNALS__.metadata.currentWindow.label,
    shell: window.__ZIB_SHELL__,
    platform: window.__ZIB_OS__.platform,
    handlerInPageWorld: typeof window.webkit,
    reassigned: (() => {
      try {
        window.ipc = null;
      } catch {
        // strict mode would throw; either way it must stay
      }
      return window.ipc !== null;
    })(),
  }));
  assert.deepEqual(bridge, {
    ipcFrozen: true,
    postMessage: "function",
    internalsFrozen: true,
    label: "main",
    shell: true,
    platform: "linux",
    handlerInPageWorld: "undefined",
    reassigned: true,
  });
});

test("a program command and a refused service command answer from the native side", async () => {
  assert.deepEqual(await program.invoke("desktop_update_kind"), {
    ok: true,
    value: "linux-x64",
  });
  assert.deepEqual(await program.invoke("plugin:app|version"), {
    ok: true,
    value: "1.2.0",
  });
  assert.deepEqual(await program.invoke("plugin:store|has", { rid: 1, key: "k" }), {
    ok: false,
    value: "Command plugin:store|has not allowed by ACL",
  });
  assert.deepEqual(await program.invoke("no_such_command"), {
    ok: false,
    value: "Command no_such_command not found",
  });
});

test("a message without the channel key, or not a text, reaches nothing", async () => {
  const answered = await program.evaluate(async () => {
    let reached = false;
    const cb = window.__ZIB_INTERNALS__.transformCallback(() => (reached = true), true);
    const forged = {
      cmd: "desktop_update_kind",
      callback: cb,
      error: cb,
      payload: {},
      key: "x".repeat(20),
    };
    window.ipc.postMessage(JSON.stringify(forged));
    document.dispatchEvent(new CustomEvent("zibtv:ipc", { detail: { not: "a text" } }));
    await new Promise((ok) => setTimeout(ok, 500));
    return reached;
  });
  assert.equal(answered, false);
});

test("events from the native side reach the page's listeners", async () => {
  const received = await program.evaluate(async () => {
    const internals = window.__ZIB_INTERNALS__;
    const got = new Promise((ok) => {
      const handler = internals.transformCallback((event) => ok(event));
      internals
        .invoke("plugin:event|listen", {
          event: "e2e-ping",
          target: { kind: "Any" },
          handler,
        })
        .then(() =>
          internals.invoke("plugin:event|emit", {
            event: "e2e-ping",
            payload: { n: 7, text: "é" },
          }),
        );
    });
    const event = await got;
    return { event: event.event, payload: event.payload, id: typeof event.id };
  });
  assert.deepEqual(received, {
    event: "e2e-ping",
    payload: { n: 7, text: "é" },
    id: "number",
  });
});

test("resizing the window sends zib://resize and keeps the minimum size", async () => {
  await program.evaluate(async () => {
    const internals = window.__ZIB_INTERNALS__;
    window.__resizes = [];
    const handler = internals.transformCallback((event) => window.__resizes.push(event.payload));
    await internals.invoke("plugin:event|listen", {
      event: "zib://resize",
      target: { kind: "AnyLabel", label: "main" },
      handler,
    });
  });
  await program.setWindowRect({ width: 1200, height: 800 });
  const last = await program.waitFor(() => {
    const r = window.__resizes.at(-1);
    return r && r.width === 1200 && r.height === 800 ? r : null;
  });
  assert.deepEqual(last, { width: 1200, height: 800 });
  const size = await program.invoke("plugin:window|inner_size", {
    label: "main",
  });
  assert.deepEqual(size, { ok: true, value: { width: 1200, height: 800 } });

  const small = await program.setWindowRect({ width: 600, height: 400 });
  assert.ok(small.width >= 1024 && small.height >= 680, JSON.stringify(small));
  await program.setWindowRect({ width: 1400, height: 900 });
});

test("full screen is the page's to switch, nothing else of the window", async () => {
  // Bare Xvfb has no window manager to grant full screen, so only the answers are checked here;
  // the state itself follows the window's (see the host's unit tests).
  for (const value of [true, false]) {
    assert.deepEqual(
      await program.invoke("plugin:window|set_fullscreen", {
        label: "main",
        value,
      }),
      {
        ok: true,
        value: null,
      },
    );
  }
  const state = await program.invoke("plugin:window|is_fullscreen", {
    label: "main",
  });
  assert.equal(typeof state.value, "boolean");
  const refused = await program.invoke("plugin:window|set_title", {
    label: "main",
    value: "x",
  });
  assert.deepEqual(refused, {
    ok: false,
    value: "Command plugin:window|set_title not allowed by ACL",
  });
});

test("a frame of another origin is refused before it loads, and holds nothing of the bridge", async () => {
  const seen = await program.evaluate(async (src) => {
    const refused = new Promise((ok) =>
      document.addEventListener("securitypolicyviolation", (e) => {
        if (e.effectiveDirective === "frame-src") ok(e.blockedURI);
      }),
    );
    const frame = document.createElement("iframe");
    const loaded = new Promise((ok) => frame.addEventListener("load", ok, { once: true }));
    frame.src = src;
    document.body.appendChild(frame);
    const blocked = await refused;
    // What stands in its place once the refused load is over.
    await loaded;
    const inside = frame.contentWindow;
    const report = {
      blocked,
      address: inside.location.href,
      ipc: typeof inside.ipc,
      internals: typeof inside.__ZIB_INTERNALS__,
      shell: typeof inside.__ZIB_SHELL__,
      os: typeof inside.__ZIB_OS__,
      webkit: typeof inside.webkit,
    };
    frame.remove();
    return report;
  }, foreignUrl("/frame"));
  assert.deepEqual(seen, {
    blocked: foreignUrl(""),
    address: "about:blank",
    ipc: "undefined",
    internals: "undefined",
    shell: "undefined",
    os: "undefined",
    webkit: "undefined",
  });
  assert.deepEqual(
    foreignRequests.filter((r) => r.url === "/frame"),
    [],
    "the other origin is never asked for the frame",
  );
});

test("the page cannot leave its origin and no other window opens", async () => {
  // The program's own word for a refused navigation, in its log.
  const refusals = () => program.log().split("refused to leave the program's page").length - 1;
  const before = refusals();
  const opened = await program.evaluate(
    (other, away) => {
      window.__stayed = "yes";
      const made = window.open(other, "_blank");
      setTimeout(() => (location.href = away), 0);
      return made !== null;
    },
    foreignUrl("/opened"),
    foreignUrl("/away"),
  );
  assert.equal(opened, false, "window.open makes no window");
  // The navigation is asked of the other origin and refused on its answer.
  await until(async () => refusals() > before, "the navigation refused", 60000);
  const asked = foreignRequests.find((r) => r.url === "/away");
  assert.equal(asked?.userAgent, "ZibTV/0.1.0", "the program's own user agent, elsewhere too");
  const page = await program.evaluate(() => ({
    origin: location.origin,
    stayed: window.__stayed,
  }));
  assert.deepEqual(page, { origin: program.origin, stayed: "yes" });
  assert.deepEqual(await program.invoke("desktop_update_kind"), {
    ok: true,
    value: "linux-x64",
  });
  assert.equal((await program.windowHandles()).length, 1);
  assert.deepEqual(
    foreignRequests.filter((r) => r.url === "/opened"),
    [],
  );
});

test("the page server answers GET and HEAD only, and only to its own host", async () => {
  const page = await program.request("/");
  assert.equal(page.status, 200);
  assert.equal(page.headers["content-type"], "text/html");
  assert.match(page.body.toString(), /<div id="root">/);

  const head = await program.request("/", { method: "HEAD" });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);

  const settings = await program.request("/settings");
  assert.equal(settings.body.toString(), page.body.toString());

  assert.equal((await program.request("/", { method: "POST" })).status, 405);
  assert.equal((await program.request("/", { host: `127.0.0.1:${program.port}` })).status, 403);
  assert.equal((await program.request("/", { host: `evil.example:${program.port}` })).status, 403);
});
