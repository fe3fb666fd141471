// Long catalogue computations run in steps, so that the interface thread can
// do them in slices with a pause between.

export interface SteppedRun<R> {
  /** Does up to `count` more units of work; true once it is done. */
  step(count: number): boolean;
  /** The result, finishing the remaining work first when needed. */
  result(): R;
}

export interface SliceOptions {
  /** Work between two pauses, in ms (30 by default, leaving room for a collector pause). */
  sliceMs?: number;
  /** Gives the event loop a turn; a zero-delay timer by default. */
  pause?: () => Promise<void>;
  signal?: AbortSignal;
}

const CHECK_EVERY = 256;

/** Runs a stepped computation in slices of about `sliceMs`, pausing between them. */
export async function runInSlices<R>(run: SteppedRun<R>, options: SliceOptions = {}): Promise<R> {
  const sliceMs = options.sliceMs ?? 30;
  const pause = options.pause ?? (() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  for (;;) {
    const until = performance.now() + sliceMs;
    let done: boolean;
    do done = run.step(CHECK_EVERY);
    while (!done && performance.now() < until);
    if (done) return run.result();
    options.signal?.throwIfAborted();
    await pause();
    options.signal?.throwIfAborted();
  }
}
