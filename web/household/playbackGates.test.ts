import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import type { PlaybackGate } from "./playbackGates";
import { assembleStoreAfresh } from "../foundation/state/testing/freshStore";

type Gates = typeof import("./playbackGates");
type Store = (typeof import("./state/store"))["appStore"];

let gates: Gates;
let appStore: Store;
let shell: FakeShell | undefined;

// The module keeps its registry and flags for the page's life: each test loads a fresh copy.
async function load() {
  vi.resetModules();
  await assembleStoreAfresh();
  appStore = (await import("./state/store")).appStore;
  gates = await import("./playbackGates");
}

beforeEach(load);
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  vi.unstubAllGlobals();
});

function deferred<T = string>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

/** A gate that answers from a queue (texts or promises) and logs what it is told. */
function gate(name: string, log: string[], ...answers: (string | Promise<string>)[]) {
  const g: PlaybackGate & { asks: number } = {
    asks: 0,
    ask() {
      g.asks++;
      log.push(`${name}.ask`);
      return answers.length > 1 ? answers.shift()! : answers[0];
    },
    started: () => void log.push(`${name}.started`),
    stopped: () => void log.push(`${name}.stopped`),
    paused: (p) => void log.push(`${name}.paused(${p})`),
    failed: () => {
      log.push(`${name}.failed`);
      return false;
    },
  };
  gates.registerPlaybackGate(g);
  return g;
}

function play(url = "http://a.test/live/u/p/1.ts", title = "Channel 1") {
  appStore.getState().setPlayer({ url, title, error: null });
}

const player = () => appStore.getState().player;

describe("asking the gates", () => {
  it("admits at once without gates, and does not ask again while admitted", () => {
    play();
    expect(gates.checkPlaybackGates()).toBe(true);
    const log: string[] = [];
    gate("a", log, "no");
    play("http://a.test/live/u/p/2.ts");
    expect(gates.checkPlaybackGates()).toBe(true);
    expect(log).toEqual([]);
  });

  it.each([
    [["", ""], ""],
    [["", "busy"], "busy"],
    [["first", "second"], "first"],
  ])("synchronous answers %j refuse with %j", async (answers, refusal) => {
    const log: string[] = [];
    answers.forEach((answer, i) => gate(`g${i}`, log, answer));
    play(undefined, "Film");
    const result = gates.checkPlaybackGates();
    if (!refusal) {
      expect(result).toBe(true);
      expect(log).toEqual(["g0.ask", "g1.ask", "g0.started", "g1.started"]);
      return;
    }
    expect(result).toBeInstanceOf(Promise);
    expect(await result).toBe(false);
    expect(log).toEqual(["g0.ask", "g1.ask", "g0.stopped", "g1.stopped"]);
    expect(player()).toMatchObject({ url: null, title: "Film", error: refusal });
  });

  it("asks a gate again when its refusal came before an earlier gate had settled", async () => {
    const log: string[] = [];
    const first = deferred();
    gate("a", log, first.promise);
    const second = gate("b", log, "busy", "");
    play();
    const result = gates.checkPlaybackGates();
    first.resolve("");
    expect(await result).toBe(true);
    expect(second.asks).toBe(2);
    expect(log).toEqual(["a.ask", "b.ask", "b.ask", "a.started", "b.started"]);
  });

  it("keeps a refusal that came after the earlier gates had settled", async () => {
    const log: string[] = [];
    const first = deferred();
    const late = deferred();
    gate("a", log, first.promise);
    const second = gate("b", log, late.promise, "");
    play();
    const result = gates.checkPlaybackGates();
    first.resolve("");
    await flush();
    late.resolve("busy");
    expect(await result).toBe(false);
    expect(second.asks).toBe(1);
    expect(player().error).toBe("busy");
  });

  it("takes the asynchronous refusal of the first gate in order", async () => {
    const log: string[] = [];
    const first = deferred();
    const second = deferred();
    gate("a", log, first.promise);
    gate("b", log, second.promise);
    play();
    const result = gates.checkPlaybackGates();
    first.resolve("first");
    await flush();
    second.resolve("second");
    expect(await result).toBe(false);
    expect(player().error).toBe("first");
  });

  it("gives the older of two checks false and lets the newer act", async () => {
    const log: string[] = [];
    const answer = deferred();
    const g = gate("a", log, answer.promise);
    play("http://a.test/1.ts");
    const older = gates.checkPlaybackGates();
    play("http://a.test/2.ts");
    const newer = gates.checkPlaybackGates();
    answer.resolve("");
    expect(await older).toBe(false);
    expect(await newer).toBe(true);
    expect(g.asks).toBe(1);
    expect(log).toEqual(["a.ask", "a.started"]);
  });

  it("drops the answer and tells every gate stopped when the address changed meanwhile", async () => {
    const log: string[] = [];
    const answer = deferred();
    gate("a", log, answer.promise);
    gate("b", log, "");
    play("http://a.test/1.ts");
    const result = gates.checkPlaybackGates();
    play("http://a.test/2.ts");
    answer.resolve("");
    expect(await result).toBe(false);
    expect(log).toEqual(["a.ask", "b.ask", "a.stopped", "b.stopped"]);
    expect(player().url).toBe("http://a.test/2.ts");
  });

  it("says it waits while a question is in flight", async () => {
    const answer = deferred();
    gate("a", [], answer.promise);
    const seen: boolean[] = [];
    gates.gateWaitStore.subscribe((s) => seen.push(s.waiting));
    play();
    const result = gates.checkPlaybackGates();
    expect(gates.gateWaitStore.getState().waiting).toBe(true);
    answer.resolve("");
    expect(await result).toBe(true);
    expect(seen).toEqual([true, false]);
  });

  it("stops waiting when the question fails", async () => {
    const answer = deferred();
    gate("a", [], answer.promise);
    play();
    const result = gates.checkPlaybackGates();
    answer.reject(new Error("offline"));
    expect(await result).toBe(true);
    expect(gates.gateWaitStore.getState().waiting).toBe(false);
  });
});

describe("gates that throw", () => {
  function broken(log: string[], where: keyof PlaybackGate) {
    const g = gate("x", log, "");
    g[where] = (() => {
      log.push(`x.${where}!`);
      throw new Error("broken gate");
    }) as never;
    return g;
  }

  it.each([
    [
      "a synchronous throw",
      () => {
        throw new Error("x");
      },
    ],
    ["a rejection", () => Promise.reject(new Error("x"))],
    ["an answer that is not a text", () => Promise.resolve(undefined as unknown as string)],
  ])("counts %s from ask as allowing", async (_, ask) => {
    const log: string[] = [];
    gates.registerPlaybackGate({ ask });
    gate("b", log, "");
    play();
    expect(await gates.checkPlaybackGates()).toBe(true);
    expect(log).toEqual(["b.ask", "b.started"]);
  });

  it("still tells the later gates when one throws from started, stopped or paused", () => {
    const log: string[] = [];
    broken(log, "started");
    gate("b", log, "");
    play();
    expect(gates.checkPlaybackGates()).toBe(true);
    expect(log).toEqual(["x.ask", "b.ask", "x.started!", "b.started"]);

    log.length = 0;
    playbackGate(0).stopped = () => {
      throw new Error("x");
    };
    playbackGate(0).paused = () => {
      throw new Error("x");
    };
    appStore.getState().setPlayerError("lost");
    appStore.getState().stopPlayback();
    expect(log).toEqual(["b.paused(true)", "b.stopped"]);
  });

  it("asks the next gate when one throws from failed", () => {
    const log: string[] = [];
    broken(log, "failed");
    const b = gate("b", log, "");
    b.failed = () => true;
    play();
    gates.checkPlaybackGates();
    expect(gates.offerFailureToGates({ kind: "network", code: "TS_NETWORK" }, "p1")).toBe(true);
    expect(log).toContain("x.failed!");
  });

  const playbackGate = (i: number) => gates.playbackGates[i];
});

describe("the admitted playback", () => {
  it("passes each error shown and cleared on once, and releases when the address goes", () => {
    const log: string[] = [];
    gate("a", log, "");
    play();
    gates.checkPlaybackGates();
    log.length = 0;
    const s = appStore.getState();
    s.setPlayerError("stalled");
    s.setPlayer({ isLoading: true });
    s.setPlayerError("stalled again");
    s.setPlayer({ error: null });
    s.setPlayer({ isPlaying: true });
    s.stopPlayback();
    s.setPlayer({ url: "http://a.test/3.ts" });
    expect(log).toEqual(["a.paused(true)", "a.paused(false)", "a.stopped"]);
  });

  it("tells nothing of an error shown before admission, nor releases twice", () => {
    const log: string[] = [];
    gate("a", log, "");
    play();
    appStore.getState().setPlayerError("before");
    gates.releasePlaybackGates();
    gates.checkPlaybackGates();
    appStore.getState().setPlayer({ isLoading: true });
    appStore.getState().setPlayer({ error: null });
    appStore.getState().stopPlayback();
    gates.releasePlaybackGates();
    expect(log).toEqual(["a.ask", "a.started", "a.stopped"]);
  });

  it("offers a failure only while admitted, until a gate takes it over", () => {
    const log: string[] = [];
    gate("a", log, "");
    const b = gate("b", log, "");
    gate("c", log, "");
    b.failed = (error, id) => {
      log.push(`b.failed(${error?.code ?? null},${id})`);
      return true;
    };
    expect(gates.offerFailureToGates(null, "p0")).toBe(false);
    play();
    gates.checkPlaybackGates();
    log.length = 0;
    expect(gates.offerFailureToGates(null, "p1")).toBe(true);
    expect(log).toEqual(["a.failed", "b.failed(null,p1)"]);
  });
});

describe("on Android", () => {
  async function loadOnAndroid() {
    const page = Object.assign(new EventTarget(), { visibilityState: "visible" });
    vi.stubGlobal("document", page);
    shell = installFakeShell({ platform: "android" });
    await load();
    return page;
  }

  function hide(page: EventTarget & { visibilityState: string }) {
    page.visibilityState = "hidden";
    page.dispatchEvent(new Event("visibilitychange"));
  }

  it("stops the start when the page is hidden during a question", async () => {
    const page = await loadOnAndroid();
    const log: string[] = [];
    const answer = deferred();
    gate("a", log, answer.promise);
    play();
    const result = gates.checkPlaybackGates();
    hide(page);
    expect(player().url).toBeNull();
    answer.resolve("");
    expect(await result).toBe(false);
    expect(log).toEqual(["a.ask", "a.stopped"]);
  });

  it("keeps an admitted playback when the page is hidden", async () => {
    const page = await loadOnAndroid();
    gate("a", [], "");
    play();
    gates.checkPlaybackGates();
    hide(page);
    expect(player().url).not.toBeNull();
  });

  it("does not stop elsewhere", async () => {
    const page = Object.assign(new EventTarget(), { visibilityState: "visible" });
    vi.stubGlobal("document", page);
    shell = installFakeShell({ platform: "linux" });
    await load();
    const answer = deferred();
    gate("a", [], answer.promise);
    play();
    const result = gates.checkPlaybackGates();
    hide(page);
    answer.resolve("");
    expect(await result).toBe(true);
  });
});
