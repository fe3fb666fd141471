// Peak resident memory of processes, read from /proc.
import { readFile } from "node:fs/promises";

/** The highest VmHWM of the processes, in MB; "?" when there are none. */
export async function peakMB(pids) {
  let peak = 0;
  for (const pid of pids) {
    const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => "");
    peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? 0));
  }
  return pids.length ? Math.round(peak / 1024) : "?";
}
