// Closing the program's window ends an mpv it started.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { randomUUID } from "node:crypto";
import { startProgram } from "./lib/program.mjs";
import { makeTsClip } from "./lib/clip.mjs";

function mpvRunning(playbackId) {
  try {
    execFileSync("pgrep", ["-f", `zibtv-mpv-${playbackId}`]);
    return true;
  } catch {
    return false;
  }
}

async function until(check, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}

test("mpv ends with the window", { timeout: 180_000 }, async () => {
  const dir = await mkdtemp(join(tmpdir(), "zib-mpv-close-"));
  const media = join(dir, "clip.ts");
  makeTsClip(media, 120);
  await writeFile(join(dir, "mpv.conf"), "vo=null\nao=null\n");
  const body = await readFile(media);
  const server = createServer((_req, res) => {
    res.writeHead(200, { "content-type": "video/mp2t", "content-length": body.length });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const url = `http://127.0.0.1:${server.address().port}/clip.ts`;
  const playbackId = randomUUID();

  const program = await startProgram({ env: { MPV_HOME: dir } });
  try {
    const answer = await program.invoke("play_with_mpv", {
      url,
      playbackId,
      resumeAt: null,
      cacheSecs: 10,
      audioLanguages: null,
      subtitleLanguages: null,
      subtitlesIfForeign: false,
    });
    assert.deepEqual(answer, { ok: true, value: null });
    assert.ok(await until(() => mpvRunning(playbackId), 20_000), "mpv started");
  } finally {
    await program.close();
  }
  assert.ok(await until(() => !mpvRunning(playbackId), 20_000), "mpv ended with the window");
  server.close();
  await rm(dir, { recursive: true, force: true });
});
