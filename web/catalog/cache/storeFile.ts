// One store file at a time: operations on the same file run one after the other.
import { StoreClient } from "../../foundation/native/storeClient";

const chains = new Map<string, Promise<unknown>>();

const ignore = () => {};

/**
 * Opens the file (no automatic saving, no defaults), runs the operation and closes it. The
 * next operation on the same file starts once this one is over and the file closed, whatever
 * its outcome; the caller has the outcome without waiting for the close. A failure reaches
 * the caller but not the operations after it.
 */
export function withStoreFile<T>(
  fileName: string,
  operation: (store: StoreClient) => Promise<T>,
): Promise<T> {
  const previous = chains.get(fileName) ?? Promise.resolve();
  const opened = previous.then(async () => {
    const store = await StoreClient.load(fileName);
    const outcome = operation(store);
    const closed = outcome.then(ignore, ignore).then(() => store.close().catch(ignore));
    return { outcome, closed };
  });
  const run = opened.then(({ outcome }) => outcome);
  const settled = opened.then(({ closed }) => closed, ignore);
  chains.set(fileName, settled);
  void settled.then(() => {
    if (chains.get(fileName) === settled) chains.delete(fileName);
  });
  return run;
}
