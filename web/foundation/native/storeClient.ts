// The page's client of the program's key-value store: one loaded store file per client.
import { invokeCommand } from "./invoke";
import { isMissingCommand, uploadBody, uploadsItself, type BulkText } from "./storeBulk";

interface StoreOptions {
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

/** A value read with its large text apart: inline in `value`, or streamed from `bodyUrl`. */
interface BulkEntry {
  value: Record<string, unknown>;
  /** A one-time address serving the text under the field, which `value` then lacks. */
  bodyUrl?: string;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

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

  /**
   * The object under `key` with its text `field` served apart, so that the interface thread
   * never parses it; a store without that way answers it inline. Undefined when the key
   * does not exist or holds no object.
   */
  async getBulk(key: string, field: string): Promise<BulkEntry | undefined> {
    let answer: unknown;
    try {
      answer = await invokeCommand("plugin:store|get_bulk", { rid: this.rid, key, field });
    } catch (error) {
      if (!isMissingCommand(error)) throw error;
      const value = await this.get(key);
      return isRecord(value) ? { value } : undefined;
    }
    if (answer === null) return undefined;
    if (!isRecord(answer)) throw new Error("Invalid store answer (get_bulk)");
    if (!isRecord(answer.value)) return undefined;
    const entry: BulkEntry = { value: answer.value };
    if (typeof answer.bodyUrl === "string") entry.bodyUrl = answer.bodyUrl;
    return entry;
  }

  /**
   * Stores `value` with `text` under its `field`; the text goes as a raw body, never as
   * JSON on the interface thread, where the store takes uploads.
   */
  async setBulk(
    key: string,
    value: Record<string, unknown>,
    field: string,
    text: BulkText,
  ): Promise<void> {
    let answer: unknown;
    try {
      answer = await invokeCommand("plugin:store|set_bulk", { rid: this.rid, key, value, field });
    } catch (error) {
      if (!isMissingCommand(error)) throw error;
      const inline =
        typeof text === "string"
          ? text
          : text instanceof Blob || uploadsItself(text)
            ? await text.text()
            : new TextDecoder().decode(text);
      return this.set(key, { ...value, [field]: inline });
    }
    if (!isRecord(answer) || typeof answer.uploadUrl !== "string")
      throw new Error("Invalid store answer (set_bulk)");
    await uploadBody(answer.uploadUrl, text);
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
