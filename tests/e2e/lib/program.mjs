// The real program under Xvfb, driven through WebKitWebDriver.
//
//   import { startProgram } from "./lib/program.mjs";
//   const program = await startProgram();            // window open, page loaded, bridge in place
//   const kind = await program.invoke("desktop_update_kind");   // { ok: true, value: "linux-x64" }
//   const title = await program.evaluate(() => document.title);
//   const sum = await program.evaluate((a, b) => a + b, 1, 2);  // async functions are awaited
//   await program.close();
//
// startProgram(options) → Program. Options (all optional):
//   args       extra program arguments after "--automation"
//   env        extra environment for the driver and the program
//   screen     Xvfb screen, default "1600x1000x24"
//   timeoutMs  how long start-up and each script may take, default 60000
//   waitForPage  wait until the page has loaded with the bridge (default true)
//   windowManager  run openbox on the display first (full screen needs one; default false)
//   program    the executable to run, default the test program build/src/zibtv_test (only it
//              lets WebDriver drive its view)
//   binary     what the driver starts in its place, default `program` (a wrapper that starts it)
//
// Program:
//   runScript(text)        runs a script's text in the page (as a blob script: no eval there)
//   evaluate(fn, ...args)  runs `fn` in the page (its source is sent; args and the result must
//                          be JSON); resolves with its result, rejects with the page's error text
//   invoke(cmd, args)      calls a command through the page's bridge: { ok, value } where value
//                          is the answer or the error value
//   waitFor(fn, ...args)   polls fn in the page until it returns a truthy value (timeoutMs)
//   windowRect()           { x, y, width, height } of the program's window
//   windowHandles()        the driver's handles of the program's windows
//   setWindowRect(rect)    resizes or moves it; resolves with the new rect
//   screenshot()           PNG of the window as a Buffer (element shots come back black:
//                          crop this one by the element's rect instead)
//   origin                 the page's origin, "http://zibtv.localhost:<port>"
//   port                   its port
//   dirs                   { root, config, data, cache, runtime }: the XDG folders in use (this
//                          run's own under root, unless `env` names others)
//   request(path, { method, host, headers })
//                          an HTTP request straight to the program's page server (Node side):
//                          { status, headers, body (Buffer) }
//   click(selector)        clicks the first element matching the CSS selector with the
//                          driver's own pointer: a user's gesture, which the web view asks
//                          for before it starts sound (a click from a script is none)
//   log()                  what the display, the driver and the program wrote so far
//   pids()                 the ids of this run's program processes (found by executable and
//                          by this run's XDG folder)
//   close()                ends the session (the program closes its window and exits), stops
//                          the driver and Xvfb, removes the folders it made; resolves with
//                          { programExited } — whether the program ended by itself
//
// Each run has its own driver, display and XDG folders, so runs may go in parallel.
// Also exported for tests that start the program themselves: programPath, makeXdgDirs(),
// xdgEnv(dirs) and findPrograms(executable, configDir).
import { spawn } from "node:child_process";
import { mkdtemp, mkdir, rm, chmod, readdir, readFile, readlink, realpath } from "node:fs/promises";
import { request as httpRequest } from "node:http";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildDir } from "./paths.mjs";

export const programPath = join(buildDir, "src/zibtv");
// Built with the tests: the household base at the loopback service (tools/sync/testBuild.js).
export const testProgramPath = join(buildDir, "src/zibtv_test");
export const testBuildDir = join(buildDir, "test-build");
export const APP_NAME = "ZibTV";

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Processes running `executable` whose environment names `configDir`.
export async function findPrograms(executable, configDir) {
  const target = await realpath(executable).catch(() => executable);
  const pids = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if ((await readlink(`/proc/${entry}/exe`)) !== target) continue;
      const environ = (await readFile(`/proc/${entry}/environ`)).toString().split("\0");
      if (environ.includes(`XDG_CONFIG_HOME=${configDir}`)) pids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

export async function makeXdgDirs() {
  const root = await mkdtemp(join(tmpdir(), "zib-program-"));
  const dirs = {
    root,
    config: join(root, "config"),
    data: join(root, "data"),
    cache: join(root, "cache"),
    runtime: join(root, "runtime"),
  };
  for (const dir of [dirs.config, dirs.data, dirs.cache, dirs.runtime]) await mkdir(dir);
  await chmod(dirs.runtime, 0o700);
  return dirs;
}

export function xdgEnv(dirs) {
  return {
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    HOME: dirs.root,
  };
}

// Over node:http, not fetch: fetch gives up on any answer that takes over 300 s to start,
// whatever time-out the caller asked for.
function webdriver(base, method, path, body, timeoutMs) {
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolveCall, rejectCall) => {
    let timer;
    const resolve = (value) => {
      clearTimeout(timer);
      resolveCall(value);
    };
    const reject = (error) => {
      clearTimeout(timer);
      rejectCall(error);
    };
    const req = httpRequest(
      base + path,
      {
        method,
        headers: payload === undefined ? {} : { "content-type": "application/json" },
      },
      (res) => {
        const chunks = [];
        res.on("data", (c) => chunks.push(c));
        res.on("error", reject);
        res.on("end", () => {
          try {
            const text = Buffer.concat(chunks).toString("utf8");
            const data = text ? JSON.parse(text) : {};
            if (res.statusCode < 200 || res.statusCode > 299) {
              const error = data.value ?? {};
              throw new Error(
                `WebDriver ${method} ${path}: ${error.error ?? res.statusCode} ${error.message ?? ""}`,
              );
            }
            resolve(data.value);
          } catch (error) {
            reject(error);
          }
        });
      },
    );
    timer = setTimeout(
      () => req.destroy(new Error(`WebDriver ${method} ${path}: no answer in ${timeoutMs} ms`)),
      timeoutMs,
    );
    req.on("error", reject);
    req.end(payload);
  });
}

function pageRequest(port, path, { method = "GET", host, headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = httpRequest(
      {
        host: "127.0.0.1",
        port,
        path,
        method,
        headers: { host: host ?? `zibtv.localhost:${port}`, ...headers },
      },
      (res) => {
        const chunks = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () =>
          resolve({
            status: res.statusCode,
            headers: res.headers,
            body: Buffer.concat(chunks),
          }),
        );
        res.on("error", reject);
      },
    );
    req.on("error", reject);
    req.end();
  });
}

// Runs in the page: awaits the function and reports its result or its error as JSON.
// The function's source goes into the script itself: the page's policy allows no eval.
const asyncScript = (source) => `
  const done = arguments[arguments.length - 1];
  const args = arguments[0];
  Promise.resolve()
    .then(() => (${source})(...args))
    .then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }),
    );`;

export async function startProgram({
  args = [],
  env = {},
  screen = "1600x1000x24",
  timeoutMs = 60000,
  waitForPage = true,
  windowManager = false,
  cores,
  program: executable = testProgramPath,
  binary = executable,
} = {}) {
  const own = await makeXdgDirs();
  const driverEnv = { ...process.env, ...xdgEnv(own), ...env };
  // These machines have no sound device: every real sink fails to open, and their errors
  // make the first stream of a run stick at its metadata more often. A fake one opens.
  driverEnv.GST_PLUGIN_FEATURE_RANK = [driverEnv.GST_PLUGIN_FEATURE_RANK, "fakeaudiosink:MAX"]
    .filter(Boolean)
    .join(",");
  delete driverEnv.WAYLAND_DISPLAY;
  // The folders in use: ours, or those the caller's env names (kept across runs).
  const dirs = {
    root: own.root,
    config: driverEnv.XDG_CONFIG_HOME,
    data: driverEnv.XDG_DATA_HOME,
    cache: driverEnv.XDG_CACHE_HOME,
    runtime: driverEnv.XDG_RUNTIME_DIR,
  };
  // The port is free when chosen, but another process may take it before the driver listens:
  // then the driver exits at once, and a new port is tried.
  const launchDriver = (port) => {
    const driverCommand = windowManager
      ? ["sh", "-c", 'openbox & exec WebKitWebDriver --port="$0"', String(port)]
      : ["WebKitWebDriver", `--port=${port}`];
    const display = ["xvfb-run", "-a", "-s", `-screen 0 ${screen}`, ...driverCommand];
    // Pinned to a taskset list of cores: the display, the driver, the program and its processes.
    const command = cores === undefined ? display : ["taskset", "-c", cores, ...display];
    const child = spawn(command[0], command.slice(1), {
      env: driverEnv,
      detached: true,
      stdio: ["ignore", "pipe", "pipe"],
    });
    const launched = { child, log: "", gone: false, base: `http://127.0.0.1:${port}` };
    child.stdout.on("data", (c) => (launched.log += c));
    child.stderr.on("data", (c) => (launched.log += c));
    launched.exited = new Promise((ok) =>
      child.once("exit", () => {
        launched.gone = true;
        ok();
      }),
    );
    return launched;
  };
  const stopLaunched = async (launched) => {
    try {
      process.kill(-launched.child.pid, "SIGTERM");
    } catch {
      // already gone
    }
    await Promise.race([launched.exited, sleep(5000)]);
    try {
      process.kill(-launched.child.pid, "SIGKILL");
    } catch {
      // already gone
    }
  };
  const PORT_TAKEN = /Unable to listen/;

  let launched;
  let sessionId;
  const stopDriver = () => (launched ? stopLaunched(launched) : undefined);

  try {
    const deadline = Date.now() + timeoutMs;
    for (let attempt = 1; ; attempt++) {
      launched = launchDriver(await freePort());
      let up = false;
      while (!up && !launched.gone) {
        try {
          const status = await webdriver(launched.base, "GET", "/status", undefined, 2000);
          up = status.ready !== false && !launched.gone && !PORT_TAKEN.test(launched.log);
        } catch {
          if (Date.now() > deadline) break;
        }
        if (!up) await sleep(100);
      }
      if (up) break;
      await stopLaunched(launched);
      if (attempt === 3 || !PORT_TAKEN.test(launched.log) || Date.now() > deadline)
        throw new Error(`WebKitWebDriver did not start:\n${launched.log}`);
    }
    const session = await webdriver(
      launched.base,
      "POST",
      "/session",
      {
        capabilities: {
          alwaysMatch: {
            browserName: APP_NAME,
            "webkitgtk:browserOptions": {
              binary,
              args: ["--automation", ...args],
            },
          },
        },
      },
      timeoutMs,
    );
    sessionId = session.sessionId;
    await webdriver(
      launched.base,
      "POST",
      `/session/${sessionId}/timeouts`,
      { script: timeoutMs },
      timeoutMs,
    );
  } catch (error) {
    await stopDriver();
    await rm(own.root, { recursive: true, force: true });
    throw error;
  }

  const call = (method, path, body) =>
    webdriver(launched.base, method, `/session/${sessionId}${path}`, body, timeoutMs + 5000);

  const evaluate = async (fn, ...fnArgs) => {
    const result = await call("POST", "/execute/async", {
      script: asyncScript(String(fn)),
      args: [fnArgs],
    });
    if (!result || !result.ok) throw new Error(result ? result.error : "no result from the page");
    return result.value;
  };

  // A script's text runs as a blob script: the page's policy allows no eval.
  const runScript = (src) =>
    evaluate(
      (text) =>
        new Promise((loaded, failed) => {
          const script = document.createElement("script");
          script.src = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
          script.onload = () => loaded(true);
          script.onerror = () => failed(new Error("the script did not load"));
          document.head.appendChild(script);
        }),
      src,
    );

  const waitFor = async (fn, ...fnArgs) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const value = await evaluate(fn, ...fnArgs);
        if (value) return value;
      } catch (error) {
        if (Date.now() > deadline) throw error;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${String(fn)}`);
      await sleep(100);
    }
  };

  const program = {
    dirs,
    sessionId,
    evaluate,
    runScript,
    waitFor,
    invoke: (cmd, cmdArgs = {}) =>
      evaluate(
        (c, a) =>
          window.__ZIB_INTERNALS__.invoke(c, a).then(
            (value) => ({
              ok: true,
              value: value === undefined ? null : value,
            }),
            (value) => ({
              ok: false,
              value: value instanceof Error ? value.message : value,
            }),
          ),
        cmd,
        cmdArgs,
      ),
    windowRect: () => call("GET", "/window/rect"),
    windowHandles: () => call("GET", "/window/handles"),
    setWindowRect: (rect) => call("POST", "/window/rect", rect),
    screenshot: async () => {
      // Drawn without GL compositing, the view's shot waits for its next drawn frame, which a
      // still page never makes: one pixel changes shortly after the shot is asked for.
      await evaluate(() => {
        const dot = document.createElement("div");
        dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0.01";
        setTimeout(() => {
          document.body.append(dot);
          setTimeout(() => dot.remove(), 1000);
        }, 300);
        return true;
      });
      return Buffer.from(await call("GET", "/screenshot"), "base64");
    },
    request: (path, options) => pageRequest(program.port, path, options),
    pids: () => findPrograms(executable, dirs.config),
    /** Types into the focused element through the driver, as a system keyboard would. */
    async type(text) {
      const found = await call("GET", "/element/active");
      const id = found[Object.keys(found).find((k) => k.startsWith("element-"))];
      await call("POST", `/element/${id}/value`, { text });
    },
    async click(selector) {
      const found = await call("POST", "/element", { using: "css selector", value: selector });
      const id = found[Object.keys(found).find((k) => k.startsWith("element-"))];
      await call("POST", `/element/${id}/click`, {});
    },
    log: () => launched.log,
    origin: "",
    port: 0,
    async close() {
      const before = await program.pids();
      try {
        await webdriver(launched.base, "DELETE", `/session/${sessionId}`, undefined, 15000);
      } catch {
        // the program may already be gone
      }
      let left = before;
      for (let i = 0; i < 100 && left.length; i++) {
        await sleep(100);
        left = (await program.pids()).filter((pid) => before.includes(pid));
      }
      const programExited = left.length === 0;
      for (const pid of left) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // gone meanwhile
        }
      }
      await stopDriver();
      await rm(own.root, { recursive: true, force: true });
      return { programExited };
    },
  };

  try {
    if (waitForPage)
      await waitFor(() => document.readyState === "complete" && window.__ZIB_SHELL__ === true);
    program.origin = await evaluate(() => location.origin);
    program.port = Number(new URL(program.origin).port);
  } catch (error) {
    await program.close();
    throw error;
  }
  return program;
}
