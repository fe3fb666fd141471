import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import {
  SYNC_ANSWER_MAX_BYTES,
  SYNC_ANSWER_TOO_LARGE,
  SyncHttpError,
  expectStatus,
  syncApi,
  syncRequest,
  syncTransport,
} from "./syncApi";
import { syncApiCases } from "./testing/syncApiCases";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService({ control: true });
});
afterAll(() => service.close());

syncApiCases(() => service.url);

describe("answers of the wrong shape", () => {
  const realFetch = syncTransport.fetch;
  afterEach(() => {
    syncTransport.fetch = realFetch;
  });
  const answer = (status: number, body: string) => {
    syncTransport.fetch = async () => new Response(status === 204 ? null : body, { status });
  };

  it("a pull page over 16 MiB fails and its transfer stops", async () => {
    const piece = new TextEncoder().encode(" ".repeat(1024 * 1024));
    let sent = 0;
    let cancelled = false;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (sent++ * piece.length <= SYNC_ANSWER_MAX_BYTES) controller.enqueue(piece);
        else return new Promise<void>(() => {});
      },
      cancel() {
        cancelled = true;
      },
    });
    syncTransport.fetch = async () => new Response(body, { status: 200 });
    await expect(syncApi.pull("g", "t", 0)).rejects.toThrow(SYNC_ANSWER_TOO_LARGE);
    expect(cancelled).toBe(true);
  });

  it.each([
    ["items not a list", '{"items":{},"rev":1,"more":false}', /items/],
    ["rev negative", '{"items":[],"rev":-1,"more":false}', /rev/],
    ["rev not whole", '{"items":[],"rev":1.5,"more":false}', /rev/],
    ["rev below since", '{"items":[],"rev":2,"more":false}', /rev/],
    ["more not a boolean", '{"items":[],"rev":5,"more":"no"}', /more/],
    ["not an object", "[]", /shape/],
  ])("a pull fails when %s", async (_name, body, message) => {
    answer(200, body);
    await expect(syncApi.pull("g", "t", 3)).rejects.toThrow(message);
  });

  it.each([
    ["lookupLink", () => syncApi.lookupLink("s"), '{"pub":5}'],
    ["collectLink", () => syncApi.collectLink("s"), '{"pub":"p","box":null}'],
  ])("%s fails on a field that is not text", async (_name, call, body) => {
    answer(200, body);
    await expect(call()).rejects.toThrow(/shape/);
  });

  it("gives null data for an empty answer and fails on one that is not JSON", async () => {
    answer(204, "");
    expect(await syncRequest("/x")).toEqual({ status: 204, data: null });
    answer(200, "<html>");
    await expect(syncRequest("/x", { token: "secret-token" })).rejects.toThrow(/not JSON/);
    await expect(syncRequest("/x", { token: "secret-token" })).rejects.not.toThrow(
      /secret-token|html/,
    );
    answer(403, "<html>forbidden</html>");
    await expect(syncApi.pull("g", "t", 0)).rejects.toMatchObject({ status: 403 });
  });

  it("names the status of an unexpected answer", () => {
    const error = (() => {
      try {
        expectStatus({ status: 418, data: null }, 200);
      } catch (e) {
        return e;
      }
    })();
    expect(error).toBeInstanceOf(SyncHttpError);
    expect(error).toMatchObject({ status: 418, message: "HTTP 418" });
  });
});
