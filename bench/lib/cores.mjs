// Goals are stated for a machine of two cores, and this one may have more. Unless BENCH_CORES
// says otherwise (a count, or "all"), the browser or the program and everything it starts run
// pinned to the first cores; the loopback provider, which stands for a remote server, does not.
// BENCH_CPUSET names the cores themselves ("2-3"), so two benchmarks can run side by side.
import { availableParallelism } from "node:os";

const DEFAULT_CORES = "2";

function coreCount() {
  const wanted = process.env.BENCH_CORES ?? DEFAULT_CORES;
  if (wanted === "all") return undefined;
  const count = Number(wanted);
  if (!Number.isInteger(count) || count < 1)
    throw new Error(`BENCH_CORES is a count of cores or "all", not "${wanted}"`);
  return count < availableParallelism() ? count : undefined;
}

/** The cores the client is pinned to, as taskset lists them ("0-1"), or none to leave it free. */
export function clientCores() {
  const set = process.env.BENCH_CPUSET;
  if (set) {
    if (!/^\d+(-\d+)?(,\d+(-\d+)?)*$/.test(set))
      throw new Error(`BENCH_CPUSET is a taskset list of cores ("2-3"), not "${set}"`);
    return set;
  }
  const count = coreCount();
  return count === undefined ? undefined : `0-${count - 1}`;
}

/** "on N cores" for the figures' headings. */
export function coresLabel() {
  if (process.env.BENCH_CPUSET) return `on cores ${process.env.BENCH_CPUSET}`;
  const count = coreCount();
  return count === undefined ? `on all ${availableParallelism()} cores` : `on ${count} cores`;
}
