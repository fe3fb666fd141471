// The WebKit processes the program starts, found in /proc by their parent.
import { readFile, readdir, readlink } from "node:fs/promises";
import { basename } from "node:path";

/** This run's WebKit processes below the program's: web process(es) and network process. */
export async function webkitChildren(parents) {
  const found = { web: [], network: [] };
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = await readFile(`/proc/${entry}/status`, "utf8");
      if (!parents.includes(Number(/PPid:\s+(\d+)/.exec(status)?.[1]))) continue;
      const exe = basename(await readlink(`/proc/${entry}/exe`));
      if (exe === "WebKitWebProcess") found.web.push(entry);
      if (exe === "WebKitNetworkProcess") found.network.push(entry);
    } catch {
      // gone meanwhile
    }
  }
  return found;
}
