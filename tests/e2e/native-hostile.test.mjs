// The real program against another local program and a hostile page: nobody else answers for
// the page's origin, a malformed call never ends the program, and a dead page process is
// brought back. One program start for every case; the web process is killed last.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { createServer as createHttpServer } from "node:http";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { execFile, execFileSync } from "node:child_process";
import { placeholderImage } from "../../tools/provider/media.js";
import { promisify } from "node:util";
import { startProgram } from "./lib/program.mjs";

let program;
let provider; // a loopback stand-in for where logos and streams come from
let clip;

before(async () => {
  const dir = await mkdtemp(join(tmpdir(), "zib-hostile-"));
  const file = join(dir, "clip.mp4");
  execFileSync("ffmpeg", [
    "-loglevel",
    "error",
    "-f",
    "lavfi",
    "-i",
    "testsrc=duration=1:size=160x120:rate=10",
    "-c:v",
    "libx264",
    "-preset",
    "ultrafast",
    "-pix_fmt",
    "yuv420p",
    "-movflags",
    "+faststart",
    file,
  ]);
  clip = await readFile(file);
  await rm(dir, { recursive: true, force: true });
  provider = createHttpServer((req, res) => {
    const cors = { "access-control-allow-origin": "*" };
    if (req.url === "/logo.png") {
      const logo = placeholderImage("live", 1);
      res.writeHead(200, { "content-type": logo.type, ...cors });
      res.end(logo.body);
    } else if (req.url === "/clip.mp4") {
      res.writeHead(200, { "content-type": "video/mp4", "content-length": clip.length, ...cors });
      res.end(clip);
    } else {
      res.writeHead(200, { "content-type": "application/json", ...cors });
      res.end("{}");
    }
  });
  await new Promise((ok) => provider.listen(0, "127.0.0.1", ok));
  program = await startProgram();
});

after(async () => {
  await program?.close();
  await new Promise((ok) => provider?.close(ok));
});

const run = promisify(execFile);
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function listenError(port, host) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once("error", (error) => resolve(error.code));
    server.listen({ port, host, exclusive: true }, () => server.close(() => resolve("listening")));
  });
}

async function parentOf(pid) {
  try {
    const stat = await readFile(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return 0;
  }
}

// The web processes descending from the program.
async function webProcesses(programPid) {
  const found = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const comm = await readFile(`/proc/${entry}/comm`, "utf8").catch(() => "");
    if (!comm.startsWith("WebKitWebProces")) continue;
    for (let pid = Number(entry), hops = 0; pid > 1 && hops < 8; hops++) {
      pid = await parentOf(pid);
      if (pid === programPid) {
        found.push(Number(entry));
        break;
      }
    }
  }
  return found;
}

test("nobody else can listen on the page's port, on either loopback address", async () => {
  assert.equal(await listenError(program.port, "127.0.0.1"), "EADDRINUSE");
  const v6 = await listenError(program.port, "::1");
  // A machine without an IPv6 loopback has nothing to hold there.
  assert.ok(v6 === "EADDRINUSE" || v6 === "EADDRNOTAVAIL", v6);
});

test("malformed calls are answered as errors and the program carries on", async () => {
  const answers = await program.evaluate(async () => {
    const call = (cmd, args) =>
      window.__ZIB_INTERNALS__.invoke(cmd, args).then(
        () => "ok",
        (error) => (typeof error === "string" ? "error" : "refused: " + String(error)),
      );
    const deep = [];
    let inner = deep;
    for (let i = 0; i < 1000; i++) inner = inner[0] = [];
    return {
      kind: await call("plugin:event|listen", { event: "x", handler: 1, target: { kind: 1 } }),
      label: await call("plugin:event|emit_to", {
        event: "x",
        target: { kind: "AnyLabel", label: 5 },
      }),
      deep: await call("plugin:event|emit", { event: "x", payload: deep }),
      huge: await call("plugin:event|emit", { event: "x", payload: "x".repeat(40 * 1024 * 1024) }),
    };
  });
  assert.equal(answers.kind, "ok");
  assert.equal(answers.label, "error");
  assert.equal(answers.deep, "error");
  assert.match(answers.huge, /^refused: .*too large/);
  const after = await program.invoke("plugin:app|version");
  assert.equal(after.ok, true);
});

test("under the page's policy, logos, streams, requests and workers still load; inline scripts do not", async () => {
  const base = `http://127.0.0.1:${provider.address().port}`;
  const seen = await program.evaluate(async (base) => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (e) =>
      violations.push(e.effectiveDirective),
    );
    const timeout = (ms) => new Promise((ok) => setTimeout(() => ok("timeout"), ms));
    const logo = await Promise.race([
      new Promise((ok) => {
        const img = new Image();
        img.onload = () => ok(img.naturalWidth > 0 ? "loaded" : "empty");
        img.onerror = () => ok("error");
        img.src = base + "/logo.png";
      }),
      timeout(10000),
    ]);
    const stream = await Promise.race([
      new Promise((ok) => {
        const video = document.createElement("video");
        video.muted = true;
        video.onloadedmetadata = () => ok("loaded");
        video.onerror = () => ok("error " + (video.error && video.error.code));
        video.src = base + "/clip.mp4";
        video.load();
      }),
      timeout(15000),
    ]);
    const request = await fetch(base + "/x").then(
      (r) => r.status,
      (e) => String(e),
    );
    const blobWorker = await Promise.race([
      new Promise((ok) => {
        const url = URL.createObjectURL(
          new Blob(["postMessage('up')"], { type: "text/javascript" }),
        );
        const worker = new Worker(url);
        worker.onmessage = (e) => ok(e.data);
        worker.onerror = () => ok("error");
      }),
      timeout(10000),
    ]);
    const inline = document.createElement("script");
    inline.textContent = "window.__inlineRan = true";
    document.body.appendChild(inline);
    let evalRan = false;
    try {
      evalRan = (0, eval)("true");
    } catch {
      // refused by the policy
    }
    const frame = document.createElement("iframe");
    frame.src = base + "/x";
    document.body.appendChild(frame);
    for (let i = 0; i < 100 && !violations.includes("frame-src"); i++) await timeout(50);
    frame.remove();
    return {
      evalRan,
      logo,
      stream,
      request,
      blobWorker,
      inlineRan: window.__inlineRan === true,
      violations,
    };
  }, base);
  assert.equal(seen.logo, "loaded");
  assert.equal(seen.stream, "loaded");
  assert.equal(seen.request, 200);
  assert.equal(seen.blobWorker, "up");
  assert.equal(seen.inlineRan, false, "an injected inline script does not run");
  assert.equal(seen.evalRan, false, "no script is made from text");
  assert.deepEqual(seen.violations.sort(), ["frame-src", "script-src", "script-src-elem"]);
});

// The driver's session ends with the page's process, so the window is looked at directly.
async function windowColours(pid) {
  const environ = (await readFile(`/proc/${pid}/environ`, "utf8")).split("\0");
  const value = (name) => environ.find((l) => l.startsWith(name + "="))?.slice(name.length + 1);
  const env = { ...process.env, DISPLAY: value("DISPLAY"), XAUTHORITY: value("XAUTHORITY") };
  const { stdout } = await run(
    "sh",
    ["-c", "import -window root miff:- | convert - -format %k info:"],
    { env },
  );
  return Number(stdout.trim());
}

test("a killed web process is replaced and the reloaded page draws again", async () => {
  const [pid] = await program.pids();
  const before = await webProcesses(pid);
  assert.ok(before.length > 0, "the program runs its page in a web process");
  for (const p of before) process.kill(p, "SIGKILL");
  // The first screen shows only once the page's start-up calls are answered.
  const deadline = Date.now() + 30000;
  let colours = 0;
  let now = [];
  while (Date.now() < deadline) {
    await sleep(250);
    now = (await webProcesses(pid)).filter((p) => !before.includes(p));
    colours = await windowColours(pid);
    if (now.length > 0 && colours > 100) break;
  }
  assert.ok(now.length > 0, "a new web process runs the page");
  assert.ok(colours > 100, `the page is drawn again (${colours} colours in the window)`);
  assert.deepEqual(await program.pids(), [pid], "the same program, not a new one");
});
