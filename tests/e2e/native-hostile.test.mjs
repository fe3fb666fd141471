// The real program against another local program and a hostile page: nobody else answers for
// the page's origin, a malformed call never ends the program, and a dead page process is
// brought back. One program start for every case; the web process is killed last.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { readFile, readdir } from "node:fs/promises";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { startProgram } from "./lib/program.mjs";

let program;

before(async () => {
  program = await startProgram();
});

after(async () => {
  await program?.close();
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
      label: await call("plugin:event|emit_to", { event: "x", target: { kind: "AnyLabel", label: 5 } }),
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

// The driver's session ends with the page's process, so the window is looked at directly.
async function windowColours(pid) {
  const environ = (await readFile(`/proc/${pid}/environ`, "utf8")).split("\0");
  const value = (name) => environ.find((l) => l.startsWith(name + "="))?.slice(name.length + 1);
  const env = { ...process.env, DISPLAY: value("DISPLAY"), XAUTHORITY: value("XAUTHORITY") };
  const { stdout } = await run("sh", ["-c", "import -window root miff:- | convert - -format %k info:"], { env });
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
