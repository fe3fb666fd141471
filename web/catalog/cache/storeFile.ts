// One store file at a time: operations on the same file run one after the other.
import { StoreClient } from "../../app/native/storeClient";

const chains = new Map<string, Promise<unknown>>();

/**
 * Opens the file (no automatic saving, no defaults), runs the operation and closes it. The
 * next operation on the same file starts once this one is over, whatever its outcome; a
 * failure reaches the caller but not the operations after it.
 */
export function withStoreFile<T>(
  fileName: string,
  operation: (store: StoreClient) => Promise<T>,
): Promise<T> {
  const previous = chains.get(fileName) ?? Promise.resolve();
  const run = previous.then(async () => {
    const store = await StoreClient.load(fileName);
    try {
      return await operation(store);
    } finally {
      await store.close().catch(() => {});
    }
  });
  const settled = run.then(
    () => {},
    () => {},
  );
  chains.set(fileName, settled);
  void settled.then(() => {
    if (chains.get(fileName) === settled) chains.delete(fileName);
  });
  return run;
}
