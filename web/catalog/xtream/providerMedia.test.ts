import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";

const BODY = Buffer.from("0123456789abcdefghij", "latin1");

describe("loopback provider stream addresses", () => {
  let provider: Provider;
  let address: string;
  beforeAll(async () => {
    provider = await startProvider({
      live: 3,
      movies: 1,
      series: 1,
      media: () => ({ type: "video/mp2t", body: [BODY.subarray(0, 7), BODY.subarray(7)] }),
    });
    const id = provider.catalogue.liveStream(0).stream_id;
    address = `${provider.url}/live/user/pass/${id}.ts`;
  });
  afterAll(() => provider.close());

  it.each([
    // header, status, content-range, body
    ["bytes=0-4", 206, "bytes 0-4/20", "01234"],
    ["bytes=5-9", 206, "bytes 5-9/20", "56789"],
    ["bytes=15-", 206, "bytes 15-19/20", "fghij"],
    ["bytes=-3", 206, "bytes 17-19/20", "hij"],
    ["bytes=18-100", 206, "bytes 18-19/20", "ij"],
    ["bytes=-100", 206, "bytes 0-19/20", BODY.toString("latin1")],
    ["bytes=20-", 416, "bytes */20", ""],
    ["bytes=9-3", 200, null, BODY.toString("latin1")],
    ["bytes=0-1,4-5", 200, null, BODY.toString("latin1")],
    ["items=0-4", 200, null, BODY.toString("latin1")],
    ["bytes=-", 200, null, BODY.toString("latin1")],
  ])("answers Range %j with %i", async (range, status, contentRange, body) => {
    const response = await fetch(address, { headers: { Range: range } });
    expect(response.status).toBe(status);
    expect(response.headers.get("content-range")).toBe(contentRange);
    expect(await response.text()).toBe(body);
  });

  it("sends the whole body without a Range, and faults still apply to ranged requests", async () => {
    const whole = await fetch(address);
    expect(whole.status).toBe(200);
    expect(Buffer.from(await whole.arrayBuffer())).toEqual(BODY);
    const faulty = await fetch(`${address}?fault=status=503`, { headers: { Range: "bytes=0-4" } });
    expect(faulty.status).toBe(503);
    await faulty.body?.cancel();
  });

  it("ignores Range on other addresses", async () => {
    const response = await fetch(`${provider.url}/player_api.php?username=user&password=pass`, {
      headers: { Range: "bytes=0-1" },
    });
    expect(response.status).toBe(200);
    expect(response.headers.get("content-range")).toBeNull();
    await response.body?.cancel();
  });
});
