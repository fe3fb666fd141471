// In-memory stand-in for the program's key-value store commands.

export interface FakeStoreFiles {
  /** What each store file holds on "disk" (written by save). */
  readonly saved: Map<string, Record<string, unknown>>;
  /** Loaded stores by resource id. */
  readonly loaded: Map<number, { path: string; entries: Map<string, unknown> }>;
  /** Makes the next commands of that name fail with the given error text. */
  failNext(command: string, error: string): void;
}

type Handler = (args: Record<string, unknown>) => unknown;

export function createFakeStore(): { files: FakeStoreFiles; handlers: Record<string, Handler> } {
  const saved = new Map<string, Record<string, unknown>>();
  const loaded = new Map<number, { path: string; entries: Map<string, unknown> }>();
  const failures = new Map<string, string>();
  let nextRid = 100;

  const store = (args: Record<string, unknown>) => {
    const entry = loaded.get(Number(args.rid));
    if (!entry) throw "store not found";
    return entry.entries;
  };
  const guarded =
    (name: string, run: Handler): Handler =>
    (args) => {
      const failure = failures.get(name);
      if (failure !== undefined) {
        failures.delete(name);
        throw failure;
      }
      return run(args);
    };

  const handlers: Record<string, Handler> = {
    "plugin:store|load": (args) => {
      const path = String(args.path);
      for (const [rid, entry] of loaded) if (entry.path === path) return rid;
      const rid = nextRid++;
      loaded.set(rid, { path, entries: new Map(Object.entries(saved.get(path) ?? {})) });
      return rid;
    },
    "plugin:store|get": (args) => {
      const entries = store(args);
      const key = String(args.key);
      return entries.has(key) ? [entries.get(key), true] : [null, false];
    },
    "plugin:store|set": (args) => void store(args).set(String(args.key), args.value),
    "plugin:store|delete": (args) => store(args).delete(String(args.key)),
    "plugin:store|clear": (args) => void store(args).clear(),
    "plugin:store|keys": (args) => [...store(args).keys()],
    "plugin:store|values": (args) => [...store(args).values()],
    "plugin:store|length": (args) => store(args).size,
    "plugin:store|save": (args) => {
      const entry = loaded.get(Number(args.rid));
      if (!entry) throw "store not found";
      saved.set(entry.path, Object.fromEntries(entry.entries));
    },
    "plugin:resources|close": (args) => void loaded.delete(Number(args.rid)),
  };
  for (const name of Object.keys(handlers)) handlers[name] = guarded(name, handlers[name]);

  return {
    files: { saved, loaded, failNext: (command, error) => failures.set(command, error) },
    handlers,
  };
}
