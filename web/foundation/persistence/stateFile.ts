// The store file of the saved state, loaded once; loaded again by the next write when the
// first load failed.
import { StoreClient } from "../native/storeClient";

export const STATE_FILE = "zibtv-state.bin";
export const STATE_KEY = "state";
/** Where a saved state this run could not read is kept, so writing goes on without losing it. */
export const SET_ASIDE_KEY = "stateSetAside";

export class StateFile {
  private client: StoreClient | undefined;
  private unread = false;

  /** Loads the file and reads the saved state; undefined when there is none. */
  async read(): Promise<unknown> {
    try {
      const client = await StoreClient.load(STATE_FILE);
      const value = await client.get(STATE_KEY);
      this.client = client;
      return value;
    } catch (error) {
      this.unread = true;
      throw error;
    }
  }

  /** Keeps a value that could not be restored; it reaches the disk with the next save. */
  async setAside(value: unknown): Promise<void> {
    await this.client?.set(SET_ASIDE_KEY, value);
  }

  async write(text: string): Promise<void> {
    const client = await this.open();
    await client.set(STATE_KEY, text);
    await client.save();
  }

  private async open(): Promise<StoreClient> {
    if (this.client) return this.client;
    const client = await StoreClient.load(STATE_FILE);
    if (this.unread) {
      // Whatever the file held was never read this run: it is kept aside, not overwritten.
      const old = await client.get(STATE_KEY);
      if (old !== undefined) await client.set(SET_ASIDE_KEY, old);
      this.unread = false;
    }
    this.client = client;
    return client;
  }
}
