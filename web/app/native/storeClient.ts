// The page's client of the program's key-value store: one loaded store file per client.
import { invokeCommand } from "./invoke";

export interface StoreOptions {
  autoSave?: boolean | number;
  defaults?: Record<string, unknown>;
}

/** What the page always asks for: no automatic saving, no default entries. */
export const PAGE_STORE_OPTIONS: StoreOptions = Object.freeze({ autoSave: false, defaults: {} });

function expectNumber(value: unknown, what: string): number {
  if (typeof value !== "number" || !Number.isFinite(value)) {
    throw new Error(`Invalid store answer (${what})`);
  }
  return value;
}

function expectList(value: unknown, what: string): unknown[] {
  if (!Array.isArray(value)) throw new Error(`Invalid store answer (${what})`);
  return value;
}

export class StoreClient {
  private constructor(readonly rid: number) {}

  static async load(path: string, options: StoreOptions = PAGE_STORE_OPTIONS) {
    const rid = await invokeCommand("plugin:store|load", { path, options });
    return new StoreClient(expectNumber(rid, "load"));
  }

  /** The stored value, or undefined when the key does not exist (a stored null stays null). */
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const answer = expectList(
      await invokeCommand("plugin:store|get", { rid: this.rid, key }),
      "get",
    );
    return answer[1] === true ? (answer[0] as T) : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await invokeCommand("plugin:store|set", { rid: this.rid, key, value });
  }

  async delete(key: string): Promise<boolean> {
    return (await invokeCommand("plugin:store|delete", { rid: this.rid, key })) === true;
  }

  async clear(): Promise<void> {
    await invokeCommand("plugin:store|clear", { rid: this.rid });
  }

  async keys(): Promise<string[]> {
    const keys = expectList(await invokeCommand("plugin:store|keys", { rid: this.rid }), "keys");
    return keys.map(String);
  }

  async values(): Promise<unknown[]> {
    return expectList(await invokeCommand("plugin:store|values", { rid: this.rid }), "values");
  }

  async length(): Promise<number> {
    return expectNumber(await invokeCommand("plugin:store|length", { rid: this.rid }), "length");
  }

  async save(): Promise<void> {
    await invokeCommand("plugin:store|save", { rid: this.rid });
  }

  /** Releases the page's handle of the loaded store. */
  async close(): Promise<void> {
    await invokeCommand("plugin:resources|close", { rid: this.rid });
  }
}
