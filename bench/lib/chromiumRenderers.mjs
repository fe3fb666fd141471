// The Chromium renderer processes this Node process started, found in /proc.
import { readFile, readdir } from "node:fs/promises";

export async function rendererPids() {
  const parents = new Map();
  const commands = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = await readFile(`/proc/${entry}/status`, "utf8");
      parents.set(Number(entry), Number(/PPid:\s+(\d+)/.exec(status)?.[1] ?? 0));
      // Chromium rewrites its children's command lines into one text.
      commands.set(
        Number(entry),
        (await readFile(`/proc/${entry}/cmdline`, "utf8")).replaceAll("\0", " "),
      );
    } catch {
      // gone meanwhile
    }
  }
  const ours = (pid) => {
    for (let p = pid, i = 0; p > 1 && i < 20; p = parents.get(p) ?? 0, i++)
      if (p === process.pid) return true;
    return false;
  };
  return [...commands]
    .filter(([pid, cmd]) => cmd.includes("--type=renderer") && ours(pid))
    .map(([pid]) => pid);
}
