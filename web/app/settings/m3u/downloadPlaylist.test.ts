import { afterEach, describe, expect, it, vi } from "vitest";
import {
  downloadPlaylist,
  PLAYLIST_IDLE_MS,
  PLAYLIST_MAX_BYTES,
  PLAYLIST_STALLED,
  PLAYLIST_TOO_LARGE,
  type PlaylistFetch,
} from "./downloadPlaylist";

const MIB = new Uint8Array(1024 * 1024);

/** A body of `pieces` (the same buffer each time, so a big one costs no memory), then `end`. */
function streamed(pieces: number, end: "close" | "hang", cancelled: () => void) {
  let sent = 0;
  return new ReadableStream<Uint8Array>({
    pull(controller) {
      if (sent < pieces) {
        sent++;
        controller.enqueue(MIB);
      } else if (end === "close") {
        controller.close();
      } else {
        return new Promise<void>(() => {});
      }
    },
    cancel: cancelled,
  });
}

afterEach(() => {
  vi.useRealTimers();
});

describe("downloadPlaylist", () => {
  it("refuses a list over 256 MiB and stops its transfer", async () => {
    const cancelled = vi.fn();
    const fetchFn: PlaylistFetch = async () =>
      new Response(streamed(PLAYLIST_MAX_BYTES / MIB.length + 1, "hang", cancelled));
    const signal = new AbortController().signal;
    await expect(downloadPlaylist("http://lists.test/big.m3u", signal, fetchFn)).rejects.toThrow(
      PLAYLIST_TOO_LARGE,
    );
    expect(cancelled).toHaveBeenCalled();
  });

  it.each([
    ["a server that never answers", "head"],
    ["a body that stops coming", "body"],
  ] as const)("gives up on %s after 60 s of silence", async (_name, where) => {
    vi.useFakeTimers();
    const cancelled = vi.fn();
    let seenSignal: AbortSignal | undefined;
    const fetchFn: PlaylistFetch = (_url, init) => {
      seenSignal = init.signal ?? undefined;
      if (where === "head") {
        return new Promise((_resolve, reject) =>
          init.signal?.addEventListener("abort", () => reject(new DOMException("", "AbortError"))),
        );
      }
      return Promise.resolve(new Response(streamed(2, "hang", cancelled)));
    };
    const download = downloadPlaylist(
      "http://lists.test/slow.m3u",
      new AbortController().signal,
      fetchFn,
    );
    const outcome = download.then(
      () => "kept",
      (e: Error) => e.message,
    );
    await vi.advanceTimersByTimeAsync(PLAYLIST_IDLE_MS - 1000);
    expect(seenSignal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await outcome).toBe(PLAYLIST_STALLED);
    expect(seenSignal?.aborted).toBe(true);
    if (where === "body") expect(cancelled).toHaveBeenCalled();
  });

  it("a list that keeps coming is not cut off by the idle time", async () => {
    vi.useFakeTimers();
    let sent = 0;
    const body = new ReadableStream<Uint8Array>({
      async pull(controller) {
        if (sent++ === 4) return controller.close();
        await new Promise((resolve) => setTimeout(resolve, PLAYLIST_IDLE_MS / 2));
        controller.enqueue(new TextEncoder().encode("#EXTM3U\n"));
      },
    });
    const download = downloadPlaylist(
      "http://lists.test/steady.m3u",
      new AbortController().signal,
      async () => new Response(body),
    );
    await vi.advanceTimersByTimeAsync(PLAYLIST_IDLE_MS * 3);
    expect((await download).bytes.byteLength).toBe(32);
  });

  it("the caller's abort still ends it", async () => {
    const caller = new AbortController();
    const fetchFn: PlaylistFetch = async () => new Response(streamed(1, "hang", () => {}));
    const download = downloadPlaylist("http://lists.test/x.m3u", caller.signal, fetchFn);
    caller.abort();
    await expect(download).rejects.toBeDefined();
  });
});
