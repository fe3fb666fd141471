#!/usr/bin/env node
// node tools/trailers [--video ID=oembed:404,playback:end,...]...
import { parseArgs } from "node:util";
import { PLAYBACKS, startTrailers } from "./server.js";

const USAGE = `Usage: node tools/trailers [options]
  --video RULE   one video's behaviour, repeatable: ID=key:value,... with the keys
                 oembed (200, 400, 401, 404), playback (${PLAYBACKS.join(", ")}),
                 duration (seconds), delayMs, stall (true)
  --no-cors      answer the oEmbed check without CORS headers
  --help`;

let args;
try {
  args = parseArgs({
    options: {
      video: { type: "string", multiple: true },
      "no-cors": { type: "boolean" },
      help: { type: "boolean" },
    },
  }).values;
} catch (error) {
  console.error(`${error.message}\n${USAGE}`);
  process.exit(2);
}
if (args.help) {
  console.log(USAGE);
  process.exit(0);
}

function parseVideo(rule) {
  const [id, rest = ""] = rule.split("=");
  const video = {};
  for (const pair of rest.split(",").filter(Boolean)) {
    const [key, value] = pair.split(":");
    if (key === "playback") {
      if (!PLAYBACKS.includes(value)) throw new Error(`unknown playback ${value}`);
      video.playback = value;
    } else if (key === "stall") video.stall = value !== "false";
    else if (["oembed", "duration", "delayMs"].includes(key) && /^[0-9]+$/.test(value))
      video[key] = Number(value);
    else throw new Error(`bad video setting ${pair}`);
  }
  return [id, video];
}

let videos;
try {
  videos = Object.fromEntries((args.video ?? []).map(parseVideo));
} catch (error) {
  console.error(`${error.message}\n${USAGE}`);
  process.exit(2);
}
const server = await startTrailers({ videos, cors: !args["no-cors"] });
console.log(`YouTube stand-in: main host ${server.origin}, embed host ${server.embedOrigin}`);
console.log(
  `  build with VITE_YOUTUBE_ORIGIN=${server.origin} VITE_YOUTUBE_EMBED_ORIGIN=${server.embedOrigin}`,
);
const stop = () => server.close().then(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
