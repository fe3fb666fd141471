// A long sync pass on the page's thread gives the thread back every few milliseconds, so
// keys and frames never wait behind it.
const SLICE_MS = 8;

/** A task of its own: unlike a timer, not held back to 4 ms when passes nest, nor by a clock
 * a test has stopped. */
function turn(): Promise<void> {
  return new Promise<void>((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resolve();
    };
    port2.postMessage(null);
  });
}

export class PageSlice {
  private until = performance.now() + SLICE_MS;

  /** Whether this slice has had its time. */
  over(): boolean {
    return performance.now() >= this.until;
  }

  /** A turn of the event loop, then a new slice. */
  async next(): Promise<void> {
    await turn();
    this.until = performance.now() + SLICE_MS;
  }

  /** Runs steps to their end, a turn of the event loop whenever a slice is over. */
  async run(steps: Iterator<unknown>): Promise<void> {
    while (!steps.next().done) if (this.over()) await this.next();
  }
}
