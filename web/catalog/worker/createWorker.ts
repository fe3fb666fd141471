// A new "catalog" worker per job, until one fails to start: then jobs run on the
// interface thread for the rest of the page's life.

// A module worker bundled from our own modules: same origin as the page, so it loads from
// the program's page server and in any browser alike.
let off: boolean | undefined;

/** A new worker, or none when workers are off or cannot be made. */
export function catalogWorker(): Worker | undefined {
  off ??= typeof Worker === "undefined";
  if (off) return undefined;
  try {
    return new Worker(new URL("./catalogWorker.ts", import.meta.url), {
      type: "module",
      name: "catalog",
    });
  } catch {
    off = true;
    return undefined;
  }
}

/** After a worker failed before it was ready. */
export function turnWorkersOff(): void {
  off = true;
}

export function workersAreOff(): boolean {
  off ??= typeof Worker === "undefined";
  return off;
}
