// The integrated player's two media loaders as the web build has them, bundled into one
// script for the real program's page, with the page-side runners the test and the
// benchmark share. In the page: window.__zibLoaders = { MediaLoader, StreamLoader, mpegts, shellFetch }.
import { bundlePageScript, webModule, webRequire } from "./page-script.mjs";

export function bundleLoaders() {
  return bundlePageScript(
    [
      // The loaders read the central store, as assembled at the page's start.
      `import ${webModule("app/state/store.ts")};`,
      `import mpegts from ${JSON.stringify(webRequire.resolve("mpegts.js"))};`,
      `import { MediaLoader } from ${webModule("player/mediaLoader.ts")};`,
      `import { createStreamLoader } from ${webModule("player/streamLoader.ts")};`,
      `import { shellFetch } from ${webModule("foundation/native/shellFetch.ts")};`,
      "(globalThis as any).__zibLoaders = { MediaLoader, StreamLoader: createStreamLoader(mpegts), mpegts, shellFetch };",
    ].join("\n"),
  );
}

/** Puts the loaders into the program's page. */
export async function installLoaders(program) {
  const code = await bundleLoaders();
  await program.runScript(code);
}

// The functions below run in the page (their source is sent): no closures over Node.

/** One MediaLoader request: its outcome, its time and, for a success, its bytes' start. */
export function pageLoadSegment(url, rangeEnd) {
  return new Promise((done) => {
    const loader = new window.__zibLoaders.MediaLoader();
    const began = performance.now();
    const policy = {
      maxTimeToFirstByteMs: 20000,
      maxLoadTimeMs: 20000,
      timeoutRetry: null,
      errorRetry: null,
    };
    const config = {
      loadPolicy: policy,
      timeout: 20000,
      maxRetry: 0,
      retryDelay: 0,
      maxRetryDelay: 0,
    };
    const context = { url, responseType: "arraybuffer", type: "media-fragment" };
    if (rangeEnd !== undefined) context.rangeEnd = rangeEnd;
    const finish = (name, extra) => done({ name, ms: performance.now() - began, ...extra });
    loader.load(context, config, {
      onSuccess: (response) => {
        const bytes = new Uint8Array(response.data);
        finish("success", {
          code: response.code,
          bytes: bytes.byteLength,
          head: Array.from(bytes.subarray(0, 8)),
          contentRange: loader.getResponseHeader("content-range"),
        });
      },
      onError: (error) => finish("error", { code: error.code }),
      onTimeout: () => finish("timeout", {}),
    });
  });
}

/**
 * Streams a TS body with shell-ts-loader from byte offset `from`. Resolves when the loader
 * reports an error, or, with `stopAt` bytes, once that many arrived (it then aborts and
 * waits `quietMs` to see that nothing more is reported). Chunk times are ms from the open.
 */
export function pageStreamTs(url, { from = 0, stopAt, quietMs = 300, maxMs = 20000 } = {}) {
  return new Promise((done) => {
    const { StreamLoader } = window.__zibLoaders;
    const loader = new StreamLoader({}, {});
    const began = performance.now();
    const chunks = [];
    const errors = [];
    let received = 0;
    let ended = false;
    const end = (extra = {}) => {
      if (ended) return;
      ended = true;
      clearTimeout(guard);
      done({ chunks, errors, received, statusAfter: loader.status, ...extra });
    };
    const guard = setTimeout(() => {
      loader.abort();
      end({ gaveUp: true });
    }, maxMs);
    loader.onDataArrival = (chunk, at, total) => {
      chunks.push({
        at,
        n: chunk.byteLength,
        total,
        t: performance.now() - began,
        first: new Uint8Array(chunk)[0],
      });
      received += chunk.byteLength;
      if (stopAt !== undefined && received >= stopAt && !ended) {
        loader.abort();
        setTimeout(() => end({ aborted: true }), quietMs);
      }
    };
    loader.onError = (type, info) => {
      errors.push({ type, code: info.code, msg: info.msg, t: performance.now() - began });
      if (stopAt === undefined) end();
    };
    loader.open({ url }, { from, to: -1 });
  });
}
