// Start-up of the real program: a failing manifest thread ends it with code 101 before any
// window exists.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { rm } from "node:fs/promises";
import { makeXdgDirs, programPath, testProgramPath, xdgEnv } from "./lib/program.mjs";

function run(args, env, program = programPath) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, {
      env,
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stderr = "";
    child.stderr.on("data", (c) => (stderr += c));
    const timer = setTimeout(() => child.kill("SIGKILL"), 30000);
    child.on("error", reject);
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stderr });
    });
  });
}

test("a failing manifest thread ends the program with code 101 and no window", async () => {
  const dirs = await makeXdgDirs();
  try {
    // No display at all: had the program got as far as its window, it would fail differently.
    const env = { ...process.env, ...xdgEnv(dirs) };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    // Only the test program knows the switch.
    const result = await run(["--fail-manifest-for-test"], env, testProgramPath);
    assert.equal(result.code, 101, result.stderr);
    assert.match(result.stderr, /the generated application context panicked during creation/);

    const withoutWindow = await run([], env);
    assert.equal(withoutWindow.code, 101, withoutWindow.stderr);
    assert.match(withoutWindow.stderr, /running the application failed/);
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
});
