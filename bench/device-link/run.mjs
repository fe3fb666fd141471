#!/usr/bin/env node
// Linking two devices through the loopback household service: from the code typed on the
// sending device until both are done, the new device's user saying yes at once. The devices run
// pinned (as the goals assume, BENCH_CPUSET or BENCH_CORES), the service, which stands for a
// remote one, does not. Goal: under 5 s on two cores. Figures only.
// `node bench/device-link/run.mjs [--rounds N]` (default 6).
import { spawn } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { startSyncService } from "../../tools/sync/index.js";

const { values } = parseArgs({ options: { rounds: { type: "string", default: "6" } } });
const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-device-link-"));
const service = await startSyncService();

function measure(file) {
  const args = [join(here, "measure.mjs"), service.url, file, values.rounds];
  const cores = clientCores();
  const command =
    cores === undefined
      ? [process.execPath, ...args]
      : ["taskset", "-c", cores, process.execPath, ...args];
  return new Promise((resolve, reject) => {
    const child = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (chunk) => (out += chunk));
    child.on("error", reject);
    child.on("exit", (code) =>
      code === 0 ? resolve(JSON.parse(out)) : reject(new Error(`measure exited ${code}`)),
    );
  });
}

const ms = (value) => (value === null ? "-" : `${Math.round(value)} ms`);

try {
  const file = join(dir, "device.mjs");
  await writeFile(file, await bundle(join(here, "device.ts"), "node"));
  const rounds = await measure(file);
  console.log(`device-link: Node ${process.version}, devices ${coresLabel()}`);
  console.log("typed after the poll  asked      sender done  joined");
  for (const r of rounds) {
    console.log(
      `${`${r.offset} ms`.padEnd(22)}${ms(r.askedMs).padEnd(11)}${ms(r.sentMs).padEnd(13)}${ms(r.joinedMs)}`,
    );
  }
  const worst = Math.max(...rounds.map((r) => Math.max(r.sentMs, r.joinedMs)));
  console.log(`slowest link: ${ms(worst)} (goal: under 5000 ms)`);
} finally {
  await service.close();
  await rm(dir, { recursive: true, force: true });
}
