// A stand-in for the program's page bridge with the store and HTTP commands, costing what
// the real bridge costs on the interface thread: the arguments are serialised as JSON on the
// way out, and answers are parsed from JSON on the way back. Large texts travel as the
// program moves them: raw bodies posted to, and streamed from, addresses of the bench server
// (which keeps them, as the program keeps them outside the web process). HTTP requests are
// made by the bench server, which hands their bodies out at one-time addresses, as the
// program does.
/** Each file's entries as JSON texts, as the program keeps them. */
type Files = Map<string, Map<string, string>>;

const BULK = "__bench_bulk";
const bulkUrl = (token: string) => `${location.origin}/__bench_bulk/${token}`;
// Where the bench server makes HTTP requests: another origin than the page's (see run.mjs).
const requestsUrl = String(new URLSearchParams(location.search).get("requests"));

export function installBenchShell(): { files: Files } {
  const files: Files = new Map();
  const loaded = new Map<number, { path: string; entries: Map<string, string> }>();
  let nextRid = 1;
  const requests = new Map<number, { url: string }>();
  const entriesOf = (rid: unknown) => loaded.get(Number(rid))!.entries;
  const handlers: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:store|load": ({ path }) => {
      const rid = nextRid++;
      loaded.set(rid, {
        path: String(path),
        entries: new Map(files.get(String(path))),
      });
      return rid;
    },
    // The answer comes back as a JSON text the page parses.
    "plugin:store|get": ({ rid, key }) => {
      const text = entriesOf(rid).get(String(key));
      return text === undefined ? [null, false] : JSON.parse(`[${text},true]`);
    },
    // The page serialises the arguments once; what the program does with them costs it nothing.
    "plugin:store|set": ({ rid, key, value }) => {
      entriesOf(rid).set(String(key), JSON.stringify(value));
    },
    "plugin:store|set_bulk": ({ rid, key, value, field }) => {
      const token = `${nextRid++}-${Math.random().toString(36).slice(2)}`;
      const record = {
        ...(value as object),
        [String(field)]: { [BULK]: token },
      };
      entriesOf(rid).set(String(key), JSON.stringify(record));
      return { uploadUrl: bulkUrl(token) };
    },
    "plugin:store|get_bulk": ({ rid, key, field }) => {
      const text = entriesOf(rid).get(String(key));
      if (text === undefined) return null;
      const value = JSON.parse(text) as Record<string, unknown>;
      const held = value[String(field)] as Record<string, unknown> | undefined;
      if (typeof held?.[BULK] !== "string") return { value };
      delete value[String(field)];
      return { value, bodyUrl: bulkUrl(held[BULK]) };
    },
    "plugin:http|fetch": ({ clientConfig }) => {
      const rid = nextRid++;
      requests.set(rid, { url: String((clientConfig as { url: string }).url) });
      return rid;
    },
    "plugin:http|fetch_send": async ({ rid }) => {
      const request = requests.get(Number(rid))!;
      const answer = await fetch(requestsUrl, {
        method: "POST",
        body: request.url,
      });
      const sent = (await answer.json()) as {
        status: number;
        headers: [string, string][];
        token: string;
      };
      return {
        status: sent.status,
        statusText: "",
        url: request.url,
        headers: sent.headers,
        rid,
        bodyUrl: bulkUrl(sent.token),
      };
    },
    "plugin:http|fetch_cancel": () => null,
    "plugin:http|fetch_cancel_body": () => null,
    "plugin:store|length": ({ rid }) => entriesOf(rid).size,
    "plugin:store|clear": ({ rid }) => {
      entriesOf(rid).clear();
    },
    "plugin:store|save": ({ rid }) => {
      const entry = loaded.get(Number(rid))!;
      files.set(entry.path, new Map(entry.entries));
    },
    "plugin:resources|close": ({ rid }) => {
      loaded.delete(Number(rid));
    },
  };
  const g = globalThis as Record<string, unknown>;
  g.__ZIB_SHELL__ = true;
  g.__ZIB_INTERNALS__ = Object.freeze({
    invoke(cmd: string, args: Record<string, unknown> = {}) {
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(`Command ${cmd} not found`);
      return new Promise((resolve) =>
        setTimeout(() => resolve(Promise.resolve(handler(args)).then((v) => v ?? null)), 0),
      );
    },
    transformCallback: () => 0,
    unregisterCallback: () => {},
    metadata: { currentWindow: { label: "main" } },
  });
  return { files };
}
