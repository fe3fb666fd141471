import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Category, LiveStream } from "../../../catalog/types";
import { resetAppStore } from "../../../foundation/state/testing/resetStore";
import { appStore } from "../../state/store";
import { restoreSavedState } from "../../persistence/restore";
import { serializeSavedState } from "../../persistence/testing/savedText";
import type { PlaylistFetch } from "./downloadPlaylist";
import {
  addSubscriptionLink,
  cancelPlaylistImport,
  importPlaylistAddress,
  importPlaylistFile,
  type ImportDeps,
} from "./playlistImport";

const LIST = [
  "#EXTM3U",
  '#EXTINF:-1 group-title="News",One',
  "http://s.test/1.ts",
  '#EXTINF:-1 group-title="Sport",Two',
  "http://s.test/2.ts",
].join("\n");
const lines = (...l: string[]) => l.join("\n");
const NO_GROUPS = ["#EXTM3U", "#EXTINF:-1,One", "http://s.test/1.ts"].join("\n");

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

function harness(fetchFn: PlaylistFetch, extra: Partial<ImportDeps> = {}) {
  const messages: string[] = [];
  const imports: { streams: LiveStream[]; categories: Category[] }[] = [];
  const deps: ImportDeps = {
    fetch: fetchFn,
    importPlaylist: (streams, categories) => imports.push({ streams, categories }),
    ...extra,
  };
  return { messages, imports, deps, report: (text: string) => messages.push(text) };
}

const answer =
  (body: string, status = 200) =>
  async () =>
    new Response(body, { status });

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cancelPlaylistImport();
  vi.unstubAllGlobals();
});

describe("importing a list from an address", () => {
  it.each([
    ["inside the program, with the user agent its web view reports", true, "ZibTV/0.1.0"],
    ["in a browser, which sets its own", false, null],
  ])("downloads %s, and replaces the live source", async (_, inside, agent) => {
    vi.stubGlobal("navigator", { userAgent: "ZibTV/0.1.0" });
    if (inside) globalThis.__ZIB_SHELL__ = true;
    const fetchFn = vi.fn<PlaylistFetch>(answer(LIST));
    const h = harness(fetchFn);
    await importPlaylistAddress("https://lists.test/a.m3u", false, h.report, h.deps);
    delete globalThis.__ZIB_SHELL__;
    expect(new Headers(fetchFn.mock.calls[0][1].headers).get("User-Agent")).toBe(agent);
    expect(h.imports).toHaveLength(1);
    expect(h.imports[0].streams.map((s) => s.name)).toEqual(["One", "Two"]);
    expect(h.imports[0].categories).toEqual([
      { category_id: "m3u:News", category_name: "News", parent_id: 0 },
      { category_id: "m3u:Sport", category_name: "Sport", parent_id: 0 },
    ]);
    expect(h.messages).toEqual([
      "Downloading the playlist…",
      "2 channels imported from lists.test.",
    ]);
  });

  it("writes the count in the interface language's number format", async () => {
    appStore.setState({ locale: "de" });
    const many = ["#EXTM3U"];
    for (let i = 0; i < 1200; i++) many.push(`#EXTINF:-1,C${i}`, `http://s.test/${i}.ts`);
    const h = harness(answer(many.join("\n")));
    await importPlaylistAddress("https://lists.test/a.m3u", false, h.report, h.deps);
    expect(h.messages.at(-1)).toContain("1.200");
  });

  it.each([
    ["a list without groups", answer(NO_GROUPS), null, 1],
    ["an empty list", answer("#EXTM3U\n"), "No channels found in this playlist.", 0],
    ["an HTTP failure", answer("gone", 503), "The playlist could not be downloaded (HTTP 503).", 0],
    [
      "a network error naming the address",
      async () => {
        throw new TypeError("cannot reach https://u:pw@lists.test/a.m3u");
      },
      "The playlist could not be downloaded (cannot reach …).",
      0,
    ],
  ])("%s", async (_name, fetchFn, message, importCount) => {
    const h = harness(fetchFn as PlaylistFetch);
    await importPlaylistAddress("https://lists.test/a.m3u", false, h.report, h.deps);
    expect(h.imports).toHaveLength(importCount);
    if (importCount) expect(h.imports[0].categories).toEqual([]);
    if (message) expect(h.messages.at(-1)).toBe(message);
  });

  it("lets a newer download win over a slower earlier one", async () => {
    const slow = deferred<Response>();
    const signals: AbortSignal[] = [];
    const fetchFn: PlaylistFetch = (url, init) => {
      signals.push(init.signal!);
      if (url.includes("slow")) return slow.promise;
      return Promise.resolve(new Response(NO_GROUPS));
    };
    const h = harness(fetchFn);
    const first = importPlaylistAddress("https://slow.test/a.m3u", false, h.report, h.deps);
    await importPlaylistAddress("https://fast.test/b.m3u", false, h.report, h.deps);
    expect(signals[0].aborted).toBe(true);
    slow.resolve(new Response(LIST));
    await first;
    expect(h.imports).toHaveLength(1);
    expect(h.messages.at(-1)).toBe("1 channels imported from fast.test.");
  });

  it("lets a file chosen meanwhile win over a running download", async () => {
    const slow = deferred<Response>();
    const h = harness(() => slow.promise);
    const download = importPlaylistAddress("https://slow.test/a.m3u", false, h.report, h.deps);
    await importPlaylistFile(new File([NO_GROUPS], "mine.m3u"), h.report, h.deps);
    slow.reject(new Error("aborted"));
    await download;
    expect(h.imports).toHaveLength(1);
    expect(h.messages.at(-1)).toBe("1 channels imported from mine.m3u.");
  });
});

describe("relative entry addresses", () => {
  const RELATIVE = lines(
    "#EXTM3U",
    "#EXTINF:-1,Rel",
    "../live/1.ts",
    "#EXTINF:-1,Abs",
    "http://s.test/2.ts",
  );
  const redirected = (url: string) => async () => {
    const response = new Response(RELATIVE);
    Object.defineProperty(response, "url", { value: url });
    return response;
  };

  it.each([
    [
      "against the list's address",
      answer(RELATIVE),
      "https://lists.test/fr/all.m3u",
      "https://lists.test/live/1.ts",
    ],
    [
      "against where a redirect led",
      redirected("https://cdn.test/a/b/list.m3u"),
      "https://lists.test/x.m3u",
      "https://cdn.test/a/live/1.ts",
    ],
  ])("are resolved %s", async (_name, fetchFn, address, first) => {
    const h = harness(fetchFn as PlaylistFetch);
    await importPlaylistAddress(address, false, h.report, h.deps);
    expect(h.imports[0].streams.map((s) => s.direct_source)).toEqual([first, "http://s.test/2.ts"]);
  });

  it("stay as written in a file", async () => {
    const h = harness(answer(""));
    await importPlaylistFile(new File([RELATIVE], "rel.m3u"), h.report, h.deps);
    expect(h.imports[0].streams.map((s) => s.direct_source)).toEqual([
      "../live/1.ts",
      "http://s.test/2.ts",
    ]);
  });
});

describe("importing a file", () => {
  it("reads a list saved as UTF-16", async () => {
    const text = "\uFEFF#EXTM3U\r\n#EXTINF:-1,Télé\r\nhttp://s.test/t.ts\r\n";
    const bytes = new Uint8Array(text.length * 2);
    for (let i = 0; i < text.length; i++)
      new DataView(bytes.buffer).setUint16(i * 2, text.charCodeAt(i), true);
    const h = harness(answer(""));
    await importPlaylistFile(new File([bytes], "unicode.m3u"), h.report, h.deps);
    expect(h.imports[0].streams.map((s) => s.name)).toEqual(["Télé"]);
  });

  it("reports a file that cannot be read", async () => {
    const h = harness(answer(""));
    const broken = {
      name: "x.m3u",
      arrayBuffer: () => Promise.reject(new Error("unreadable")),
    };
    await importPlaylistFile(broken as unknown as File, h.report, h.deps);
    expect(h.messages).toEqual(["The playlist could not be downloaded (unreadable)."]);
  });

  it("refuses an HLS media playlist", async () => {
    const hls = "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6,\nseg1.ts\n";
    const h = harness(answer(""));
    await importPlaylistFile(new File([hls], "video.m3u8"), h.report, h.deps);
    expect(h.imports).toHaveLength(0);
    expect(h.messages[0]).toMatch(/^The playlist could not be downloaded/);
  });
});

describe("a subscription link", () => {
  const link = { baseUrl: "http://p.test:8080", username: "u", password: "p" };
  const address = "http://p.test:8080/get.php?username=u&password=p";

  it("adds the subscription when its account answers", async () => {
    const h = harness(answer(LIST), { addSubscription: async () => "p.test" });
    const added = await addSubscriptionLink({ link, address, playlist: true }, h.report, h.deps);
    expect(added).toBe(true);
    expect(h.imports).toHaveLength(0);
    expect(h.messages).toEqual([
      "Connecting to the subscription…",
      "Subscription “p.test” added, with movies, series and the guide.",
    ]);
  });

  it.each([
    [
      "a get.php link falls back to its list",
      true,
      answer(LIST),
      "The subscription did not answer: only the list is imported. 2 channels imported from p.test.",
    ],
    [
      "an empty fallback list",
      true,
      answer("#EXTM3U\n"),
      "The subscription did not answer. No channels found in this playlist.",
    ],
    [
      "a failed fallback download",
      true,
      answer("", 404),
      "The subscription did not answer. The playlist could not be downloaded (HTTP 404).",
    ],
    ["a player_api link has no fallback", false, answer(LIST), "The subscription did not answer."],
  ])("%s", async (_name, playlist, fetchFn, last) => {
    const h = harness(fetchFn, { addSubscription: async () => null });
    const added = await addSubscriptionLink({ link, address, playlist }, h.report, h.deps);
    expect(added).toBe(false);
    expect(h.messages.at(-1)).toBe(last);
    if (playlist)
      expect(h.messages[1]).toBe("The subscription did not answer: trying the list alone…");
  });

  // [locale, server message, player_api link's text, get.php fallback's final text]
  it.each([
    [
      "en",
      "Line expired",
      "The subscription refused this account. Server message: “Line expired”.",
      "The subscription refused this account: only the list is imported. Server message: “Line expired”. 2 channels imported from p.test.",
    ],
    [
      "fr",
      undefined,
      "L’abonnement a refusé ce compte.",
      "L’abonnement a refusé ce compte : seule la liste est importée. 2 chaînes importées depuis p.test.",
    ],
    [
      "de",
      "Konto gesperrt",
      "Das Abonnement hat dieses Konto abgelehnt. Meldung des Servers: „Konto gesperrt“.",
      "Das Abonnement hat dieses Konto abgelehnt: Nur die Liste wird importiert. Meldung des Servers: „Konto gesperrt“. 2 Sender aus p.test importiert.",
    ],
    [
      "it",
      "Scaduto",
      "L’abbonamento ha rifiutato questo account. Messaggio del server: «Scaduto».",
      "L’abbonamento ha rifiutato questo account: viene importata solo la lista. Messaggio del server: «Scaduto». 2 canali importati da p.test.",
    ],
  ] as const)("a refused account in %s, message %s", async (loc, message, alone, withList) => {
    appStore.setState({ locale: loc });
    const refusal =
      message === undefined ? { refused: true as const } : { refused: true as const, message };
    for (const [playlist, last] of [
      [false, alone],
      [true, withList],
    ] as const) {
      const h = harness(answer(LIST), { addSubscription: async () => refusal });
      expect(await addSubscriptionLink({ link, address, playlist }, h.report, h.deps)).toBe(false);
      expect(h.messages.at(-1)).toBe(last);
      if (playlist) expect(h.messages[1]).toMatch(/…$/);
    }
  });

  it("says a refused account's list could not be read after the refusal", async () => {
    const h = harness(answer("", 404), {
      addSubscription: async () => ({ refused: true, message: "<b>No</b>" }),
    });
    await addSubscriptionLink({ link, address, playlist: true }, h.report, h.deps);
    expect(h.messages.slice(1)).toEqual([
      "The subscription refused this account: trying the list alone…",
      "The subscription refused this account. Server message: “<b>No</b>”. The playlist could not be downloaded (HTTP 404).",
    ]);
  });

  it("writes nothing once a newer import took over", async () => {
    const test = deferred<string | null>();
    let signal: AbortSignal | undefined;
    const h = harness(answer(NO_GROUPS), {
      addSubscription: (_link, given) => {
        signal = given;
        return test.promise;
      },
    });
    const running = addSubscriptionLink({ link, address, playlist: true }, h.report, h.deps);
    await importPlaylistAddress("https://lists.test/a.m3u", false, h.report, h.deps);
    expect(signal?.aborted).toBe(true);
    test.resolve(null);
    expect(await running).toBe(false);
    expect(h.imports).toHaveLength(1);
    expect(h.messages.at(-1)).toBe("1 channels imported from lists.test.");
  });
});

describe("the network an imported list's entries may reach", () => {
  const origin = () => appStore.getState().playlistOrigin;

  it("is the origin of the list's address, kept across a restart; a file's is none", async () => {
    const fetchList: PlaylistFetch = async () => new Response(LIST);
    await importPlaylistAddress("http://User@192.168.1.5:8000/get.php?x=1", false, () => {}, {
      fetch: fetchList,
    });
    expect(appStore.getState().source).toBe("m3u");
    expect(origin()).toBe("http://192.168.1.5:8000/");
    const saved = JSON.parse(serializeSavedState(appStore.getState()));
    resetAppStore();
    restoreSavedState(saved);
    expect(origin()).toBe("http://192.168.1.5:8000/");

    await importPlaylistFile(new File([LIST], "mine.m3u"), () => {});
    expect(appStore.getState().liveStreams).toHaveLength(2);
    expect(origin()).toBeNull();
    // A list saved without an origin (by an earlier version, or from a file) names none.
    delete saved.playlist.origin;
    restoreSavedState(saved);
    expect(origin()).toBeNull();
  });
});
