import { connect } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";

const BODY = Buffer.from("0123456789abcdefghij", "latin1");

/**
 * GETs the paths one after another on one kept-alive connection, each sent as soon as the
 * answer before it has its whole body, as a client reusing its connection does.
 */
function overOneConnection(
  base: string,
  paths: string[],
): Promise<{ status: number; body: string }[]> {
  const { hostname, port, host } = new URL(base);
  return new Promise((resolve, reject) => {
    const answers: { status: number; body: string }[] = [];
    const socket = connect(Number(port), hostname);
    const ask = () =>
      socket.write(`GET ${paths[answers.length]} HTTP/1.1\r\nHost: ${host}\r\n\r\n`);
    let data = Buffer.alloc(0);
    socket.on("connect", ask);
    socket.on("error", reject);
    socket.on("data", (chunk) => {
      data = Buffer.concat([data, chunk]);
      const end = data.indexOf("\r\n\r\n");
      if (end < 0) return;
      const head = data.subarray(0, end).toString("latin1");
      const length = Number(/\r\ncontent-length: *(\d+)/i.exec(head)?.[1]);
      if (data.length < end + 4 + length) return;
      answers.push({
        status: Number(head.split(" ")[1]),
        body: data.subarray(end + 4, end + 4 + length).toString("latin1"),
      });
      data = data.subarray(end + 4 + length);
      if (answers.length < paths.length) return void ask();
      socket.destroy();
      resolve(answers);
    });
  });
}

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

  it("answers the next request on a connection whose paced answer has not ended yet", async () => {
    // A paced answer waits after its last piece before it ends; the client, holding the
    // whole body, already asks again.
    const path = new URL(address).pathname;
    const answers = await overOneConnection(provider.url, [`/fault/trickle=200${path}`, path]);
    expect(answers).toEqual([
      { status: 200, body: BODY.toString("latin1") },
      { status: 200, body: BODY.toString("latin1") },
    ]);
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
