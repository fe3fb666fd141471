// The loader mpegts.js streams an MPEG-TS body with. It is built from the mpegts.js
// module the engine loaded, so the library stays out of the main bundle.
import type Mpegts from "mpegts.js";
import { dropBody, MEDIA_REQUEST_FAILED, mediaFetch } from "./mediaFetch";

export type StreamLoaderModule = Pick<
  typeof Mpegts,
  "BaseLoader" | "LoaderStatus" | "LoaderErrors"
>;

const STREAM_LOADER_TYPE = "shell-ts-loader";

type LoaderError = Mpegts.LoaderErrors[keyof Mpegts.LoaderErrors];

/** A copy of the chunk's own bytes: the reader may reuse or share its buffer. */
function ownBytes(chunk: Uint8Array): ArrayBuffer {
  return chunk.buffer.slice(chunk.byteOffset, chunk.byteOffset + chunk.byteLength) as ArrayBuffer;
}

/**
 * `startByte` opens an on-demand file further in (a resume or a seek): the request asks for
 * the rest from there, and mpegts.js sees the bytes as a stream of their own from 0.
 */
export function createStreamLoader(
  mpegts: StreamLoaderModule,
  startByte = 0,
): Mpegts.CustomLoaderConstructor {
  const { BaseLoader, LoaderStatus, LoaderErrors } = mpegts;

  class ShellTsLoader extends BaseLoader {
    private controller: AbortController | null = null;
    private reader: ReadableStreamDefaultReader<Uint8Array> | null = null;

    constructor() {
      super(STREAM_LOADER_TYPE);
      this._needStash = true;
    }

    open(dataSource: Mpegts.MediaSegment, range?: Mpegts.Range): void {
      this.abort();
      const controller = new AbortController();
      this.controller = controller;
      this._status = LoaderStatus.kConnecting;
      void this.stream(dataSource.url, range?.from ?? 0, controller);
    }

    abort(): void {
      const working = this.isWorking();
      this.controller?.abort();
      this.controller = null;
      this.reader?.cancel().catch(() => {});
      this.reader = null;
      if (working) this._status = LoaderStatus.kComplete;
    }

    destroy(): void {
      this.abort();
      super.destroy();
    }

    private live(controller: AbortController): boolean {
      return this.controller === controller && !controller.signal.aborted;
    }

    private fail(controller: AbortController, type: LoaderError, code: number): void {
      if (!this.live(controller)) return;
      this._status = LoaderStatus.kError;
      // mpegts.js types the error kind as its table, not as the table's values.
      this.onError?.(type as unknown as Mpegts.LoaderErrors, { code, msg: MEDIA_REQUEST_FAILED });
    }

    private async stream(address: string, from: number, controller: AbortController) {
      let response: Response;
      const skip = startByte > 0 ? startByte + from : 0;
      try {
        response = await mediaFetch(address, {
          ...(skip > 0 ? { headers: { Range: `bytes=${skip}-` } } : {}),
          signal: controller.signal,
        });
      } catch {
        this.fail(controller, LoaderErrors.EXCEPTION, -1);
        return;
      }
      if (!this.live(controller)) {
        dropBody(response);
        return;
      }
      if (!response.ok || !response.body) {
        dropBody(response);
        this.fail(controller, LoaderErrors.HTTP_STATUS_CODE_INVALID, response.status);
        return;
      }
      this._status = LoaderStatus.kBuffering;
      const reader = response.body.getReader();
      this.reader = reader;
      let received = 0;
      // A source that answers a range with the whole file: its first bytes are dropped here.
      let dropping = skip > 0 && response.status !== 206 ? skip : 0;
      try {
        for (;;) {
          const read = await reader.read();
          if (!this.live(controller)) return;
          if (read.done) break;
          let value = read.value;
          if (dropping > 0 && value) {
            const dropped = Math.min(dropping, value.byteLength);
            dropping -= dropped;
            value = value.subarray(dropped);
          }
          if (!value?.byteLength) continue;
          const at = from + received;
          received += value.byteLength;
          this.onDataArrival?.(ownBytes(value), at, received);
        }
      } catch {
        this.fail(controller, LoaderErrors.EXCEPTION, -1);
        return;
      }
      // The end of a TS body is always early: a live stream has none, and the
      // engine reads it as the end of a catch-up archive.
      if (this.reader === reader) this.reader = null;
      this.fail(controller, LoaderErrors.EARLY_EOF, -1);
    }
  }

  return ShellTsLoader;
}
