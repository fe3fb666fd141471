// The loopback household service's update host, as the update client and the program meet it.
import { request } from "node:https";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  makeTestCertificates,
  startSyncService,
  type SyncService,
} from "../../../tools/sync/index.js";

let folder: string;
let service: SyncService;
const PACKAGE = Buffer.alloc(300_000, 7);

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "zib-sync-service-"));
  await writeFile(join(folder, "latest.json"), '{"version":"9.0.0"}');
  await writeFile(join(folder, "zib tv#1.run"), PACKAGE);
  service = await startSyncService({ updates: folder });
});
afterAll(async () => {
  await service.close();
  await rm(folder, { recursive: true, force: true });
});
afterEach(() => service.setFaults(null));

const get = (path: string, init: RequestInit = {}) => fetch(`${service.url}${path}`, init);

describe("the update host", () => {
  it.each([
    ["/app/latest.json", 200],
    ["/app/zib%20tv%231.run", 200],
    ["/app/zib tv", 404],
    ["/app/..%2Flatest.json", 404],
    ["/app/%2E%2E", 404],
    ["/app/sub/latest.json", 404],
    ["/app/%E0%A4%A", 404],
    ["/app/", 404],
    ["/latest.json", 404],
  ])("%s answers %i", async (path, status) => {
    const response = await get(path);
    await response.arrayBuffer();
    expect(response.status).toBe(status);
  });

  it("serves a package whole, with its length", async () => {
    const response = await get("/app/zib%20tv%231.run");
    expect(response.headers.get("content-length")).toBe(String(PACKAGE.length));
    expect(Buffer.from(await response.arrayBuffer()).equals(PACKAGE)).toBe(true);
  });

  it("forces a status on the packages only, when scoped", async () => {
    service.setFaults("status=503,action=package");
    expect((await get("/app/zib%20tv%231.run")).status).toBe(503);
    expect((await get("/app/latest.json")).status).toBe(200);
  });

  it("leaves out the length, or cuts the body short", async () => {
    service.setFaults("no-length");
    const whole = await get("/app/zib%20tv%231.run");
    expect(whole.headers.get("content-length")).toBeNull();
    expect((await whole.arrayBuffer()).byteLength).toBe(PACKAGE.length);
    service.setFaults("truncate");
    const cut = await get("/app/zib%20tv%231.run");
    await expect(cut.arrayBuffer()).rejects.toThrow();
  });

  it("stalls after the given number of bytes", async () => {
    service.setFaults("stall=1000");
    const response = await get("/app/zib%20tv%231.run");
    const reader = response.body!.getReader();
    let received = 0;
    const reading = (async () => {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return "ended";
        received += value.byteLength;
      }
    })();
    const outcome = await Promise.race([
      reading,
      new Promise((ok) => setTimeout(() => ok("stalled"), 500)),
    ]);
    expect(outcome).toBe("stalled");
    expect(received).toBe(1000);
    await reader.cancel();
  });

  it("speaks HTTPS with a certificate its authority vouches for", async () => {
    const tls = makeTestCertificates(join(folder, "tls"));
    const secure = await startSyncService({ updates: folder, tls });
    try {
      expect(secure.url).toMatch(/^https:\/\/127\.0\.0\.1:[0-9]+$/);
      const ca = await readFile(tls.ca);
      const body = await new Promise<string>((ok, fail) => {
        request(`${secure.url}/app/latest.json`, { ca }, (res) => {
          let text = "";
          res.on("data", (c) => (text += c));
          res.on("end", () => ok(text));
        })
          .on("error", fail)
          .end();
      });
      expect(JSON.parse(body)).toEqual({ version: "9.0.0" });
    } finally {
      await secure.close();
    }
  });
});
