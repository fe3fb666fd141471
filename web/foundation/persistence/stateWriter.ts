// The write rule of the saved state: a write only when the saved text changed, one write at
// a time in order, and every write catching its own failure so later saves still happen.

/** Every write of every writer goes through this one chain, so none overtakes another. */
let stateWriteChain: Promise<void> = Promise.resolve();
let lastStateWriteFailed = false;

/**
 * Settles once every write queued so far is done: true unless the last of them failed. What
 * vouches for the saved state (the household's record of what it holds) waits for this.
 */
export function stateWritesDone(): Promise<boolean> {
  return stateWriteChain.then(() => !lastStateWriteFailed);
}

const RETRY_FIRST_MS = 2_000;
const RETRY_MAX_MS = 60_000;

interface StateWriterOptions<Parts> {
  /** The text last written (or read): an equal one writes nothing. */
  initial: Parts | null;
  /** Whether these parts are what was last written. */
  same(last: Parts | null, parts: Parts): boolean;
  write(parts: Parts): Promise<void>;
  /** After each write while running: whether it failed. */
  report(failed: boolean): void;
  /** The saved form of the state now, for the retry after a failed write. */
  current(): Parts;
}

export class StateWriter<Parts> {
  private last: Parts | null;
  private running = true;
  private retryTimer: ReturnType<typeof setTimeout> | undefined;
  private retryDelay = RETRY_FIRST_MS;

  constructor(private readonly options: StateWriterOptions<Parts>) {
    this.last = options.initial;
  }

  /** Queues a write of these parts unless they are what was last written. */
  offer(parts: Parts): void {
    if (this.options.same(this.last, parts)) return;
    this.last = parts;
    const write = stateWriteChain.then(() => this.options.write(parts));
    stateWriteChain = write.then(
      () => {
        lastStateWriteFailed = false;
        this.succeeded();
      },
      () => {
        lastStateWriteFailed = true;
        this.failed();
      },
    );
  }

  /** No more reports or retries; a write already queued still runs. */
  stop(): void {
    this.running = false;
    clearTimeout(this.retryTimer);
    this.retryTimer = undefined;
  }

  private succeeded(): void {
    if (!this.running) return;
    this.retryDelay = RETRY_FIRST_MS;
    this.options.report(false);
  }

  private failed(): void {
    // The next change writes again even if its text equals the one that failed.
    this.last = null;
    if (!this.running) return;
    this.options.report(true);
    // A failure is not left until some later change: the same state is tried again.
    if (this.retryTimer !== undefined) return;
    const delay = this.retryDelay;
    this.retryDelay = Math.min(delay * 2, RETRY_MAX_MS);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = undefined;
      if (this.running) this.offer(this.options.current());
    }, delay);
  }
}
