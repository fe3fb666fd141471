// The real program under Xvfb: the integrated player's loaders, bundled into the page, read
// from the loopback provider, which sends no cross-origin headers, so only the fetch bridge
// can read its answers. One program start for every case.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startProgram } from "./lib/program.mjs";
import { installLoaders, pageLoadSegment, pageStreamTs } from "./lib/player-loaders.mjs";
import { startProvider } from "../../tools/provider/index.js";

const SEGMENT = 64 * 1024;
const PACKET = 188;

/** Byte i is i mod 251, so any slice shows where it came from. */
function pattern(length) {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; i++) bytes[i] = i % 251;
  return bytes;
}

/** TS packets whose first byte after the sync byte counts them, so chunk order shows. */
function packets(count) {
  const body = Buffer.alloc(PACKET * count, 0xff);
  for (let i = 0; i < count; i++) {
    body[i * PACKET] = 0x47;
    body[i * PACKET + 1] = i & 0xff;
  }
  return body;
}

let program;
let provider;
let address;

before(async () => {
  provider = await startProvider({
    live: 3,
    movies: 1,
    series: 1,
    media: (request) =>
      request.extension === "ts"
        ? { type: "video/mp2t", body: [packets(100)] }
        : { type: "application/octet-stream", body: [pattern(SEGMENT)] },
  });
  const id = provider.catalogue.liveStream(0).stream_id;
  address = (extension, prefix = "") =>
    `${provider.url}${prefix}/live/${provider.username}/${provider.password}/${id}.${extension}`;
  program = await startProgram();
  await installLoaders(program);
});

after(async () => {
  await program?.close();
  await provider?.close();
});

test("the page's own fetch cannot read the provider", async () => {
  const outcome = await program.evaluate(
    (url) =>
      fetch(url).then(
        (r) => `read ${r.status}`,
        (e) => `refused: ${e.name}`,
      ),
    address("mp4"),
  );
  assert.match(outcome, /^refused/);
});

test("MediaLoader reads a byte range of a segment through the fetch bridge", async () => {
  const ranged = await program.evaluate(pageLoadSegment, address("mp4"), 1000);
  assert.equal(ranged.name, "success");
  assert.equal(ranged.code, 206);
  assert.equal(ranged.bytes, 1000);
  assert.equal(ranged.contentRange, `bytes 0-999/${SEGMENT}`);
  assert.deepEqual(ranged.head, [0, 1, 2, 3, 4, 5, 6, 7]);

  const whole = await program.evaluate(pageLoadSegment, address("mp4"));
  assert.equal(whole.code, 200);
  assert.equal(whole.bytes, SEGMENT);

  const missing = await program.evaluate(pageLoadSegment, address("mp4", "/fault/status=503"));
  assert.deepEqual([missing.name, missing.code], ["error", 503]);
});

test("shell-ts-loader hands over what arrived of a body that never ends, and stops silently", async () => {
  const held = address("ts", `/fault/stall=${PACKET * 40}`);
  const run = await program.evaluate(pageStreamTs, held, { stopAt: PACKET * 40, quietMs: 400 });
  assert.equal(run.aborted, true);
  assert.equal(run.received, PACKET * 40);
  assert.deepEqual(run.errors, []);
  assert.equal(run.statusAfter, 4);
});

test("shell-ts-loader streams a paced body chunk by chunk before it ends", async () => {
  // 100 packets, 10 at a time every 60 ms: the whole body takes more than half a second.
  const paced = address("ts", `/fault/trickle=60,trickle-bytes=${PACKET * 10}`);
  const run = await program.evaluate(pageStreamTs, paced, { from: 376 });
  assert.equal(run.received, PACKET * 100);
  assert.ok(run.chunks.length >= 5, `${run.chunks.length} chunks`);
  let offset = 376;
  for (const chunk of run.chunks) {
    assert.equal(chunk.at, offset);
    offset += chunk.n;
    assert.equal(chunk.total, offset - 376);
  }
  assert.deepEqual(
    run.errors.map((e) => [e.type, e.code]),
    [["EarlyEof", -1]],
  );
  const last = run.chunks.at(-1).t;
  assert.ok(
    run.chunks[0].t < last - 300,
    `first chunk at ${run.chunks[0].t} ms, last at ${last} ms`,
  );
});

// A paced answer still waits after its last piece when the bridge, holding the whole body,
// asks again on the same kept-alive connection.
test("a request right after a paced body gets its answer", async () => {
  const paced = address("ts", `/fault/trickle=20,trickle-bytes=${PACKET * 20}`);
  const received = [];
  for (let i = 0; i < 3; i++)
    received.push((await program.evaluate(pageStreamTs, paced, { maxMs: 2500 })).received);
  assert.deepEqual(received, [PACKET * 100, PACKET * 100, PACKET * 100]);
});
