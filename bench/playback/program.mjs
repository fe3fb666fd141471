// The web engine in the real program (WebKitGTK under Xvfb, pinned like the browser): the
// first picture of the channel it starts on, as HLS and, with only "ts" allowed, as MPEG-TS,
// timed from the provider's first request for the stream to the element playing (polled
// every 20 ms), and the web process's memory then.
import { rm } from "node:fs/promises";
import {
  allowOnlyFormats,
  isolatedRun,
  writeLastChannelState,
} from "../../tests/e2e/lib/programRuns.mjs";
import { startProgram } from "../../tests/e2e/lib/program.mjs";
import { webkitChildren } from "../lib/webkitProcesses.mjs";

async function residentMB(pids) {
  const { readFile } = await import("node:fs/promises");
  let kb = 0;
  for (const pid of pids) {
    const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => "");
    kb += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  }
  return kb / 1024;
}

/** ms from the first request for the channel's stream to the element playing. */
async function firstPicture(provider, { channel, formats, ext, cores }) {
  await allowOnlyFormats(provider, formats);
  const id = provider.catalogue.liveStream(channel).stream_id;
  const { dirs, env } = await isolatedRun();
  try {
    await writeLastChannelState(dirs.config, provider, id);
    const since = provider.requests.length;
    const program = await startProgram({ env, timeoutMs: 120000, cores });
    try {
      const path = `/${id}.${ext}`;
      let playingAt = 0;
      for (const started = Date.now(); Date.now() - started < 60000;) {
        const playing = await program.evaluate(() => {
          const v = document.querySelector("video[data-player-video]");
          return !!v && !v.paused && v.currentTime > 0;
        });
        if (playing) {
          playingAt = Date.now();
          break;
        }
        await new Promise((r) => setTimeout(r, 20));
      }
      const asked = provider.requests
        .slice(since)
        .find((r) => r.url.startsWith("/live/") && r.url.endsWith(path));
      const web = (await webkitChildren(await program.pids())).web;
      return {
        ms: playingAt && asked ? playingAt - asked.at : null,
        memoryMB: await residentMB(web),
      };
    } finally {
      await program.close();
    }
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
    provider.setAnswer("account", undefined);
  }
}

export async function programFigures(provider, runs, cores) {
  const rows = [];
  for (const [name, formats, ext, channel] of [
    ["first picture, live HLS", ["m3u8", "ts"], "m3u8", 2],
    ["first picture, paced TS", ["ts"], "ts", 22],
  ]) {
    const times = [];
    let memory = 0;
    for (let i = 0; i < runs; i++) {
      const r = await firstPicture(provider, { channel: channel + i, formats, ext, cores });
      if (r.ms !== null) times.push(r.ms);
      memory = Math.max(memory, r.memoryMB);
    }
    rows.push({ name, times, memory, runs });
  }
  return rows;
}
