#!/usr/bin/env node
// node tools/provider [--port N] [--live N] [--movies N] [--series N] [--seed N]
//                     [--username U] [--password P] [--status S] [--fault SPEC] [--at TIME]
import { parseArgs } from "node:util";
import { startProvider } from "./server.js";
import { createMedia, hasFfmpeg, mediaFixtures } from "../media/index.js";

const USAGE = `Usage: node tools/provider [options]
  --port N         port on 127.0.0.1 (default: a free one)
  --live N         live channels (default 200)
  --movies N       films (default 500)
  --series N       series (default 100)
  --seed N         catalogue seed (default 1)
  --username U     account user name (default "user")
  --password P     account password (default "pass")
  --status S       account status (default "Active")
  --timezone Z     server time zone (default "Europe/Paris")
  --at TIME        the guide and clock run from this time (e.g. 2026-01-15T03:30:00Z)
                   instead of now
  --no-trailers    films carry no trailer field
  --fault SPEC     faults for every request, e.g. "status=503" or
                   "stall,action=get_vod_streams" (see faults.js)
  --help`;

function count(name, value) {
  if (value === undefined) return undefined;
  if (!/^[0-9]+$/.test(value)) {
    console.error(`--${name} needs a whole number`);
    process.exit(2);
  }
  return Number(value);
}

let args;
try {
  args = parseArgs({
    options: {
      port: { type: "string" },
      live: { type: "string" },
      movies: { type: "string" },
      series: { type: "string" },
      seed: { type: "string" },
      username: { type: "string" },
      password: { type: "string" },
      status: { type: "string" },
      timezone: { type: "string" },
      at: { type: "string" },
      fault: { type: "string" },
      "no-trailers": { type: "boolean" },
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

const options = {};
for (const name of ["port", "live", "movies", "series", "seed"]) {
  const value = count(name, args[name]);
  if (value !== undefined) options[name] = value;
}
for (const name of ["username", "password", "status", "timezone"])
  if (args[name] !== undefined) options[name] = args[name];
if (args.fault !== undefined) options.faults = args.fault;
if (args.at !== undefined) {
  const at = Date.parse(args.at);
  if (Number.isNaN(at)) {
    console.error("--at needs a date and time, e.g. 2026-01-15T03:30:00Z");
    process.exit(2);
  }
  // The clock runs on from there, as a real server's would.
  const offset = at - Date.now();
  options.now = () => (Date.now() + offset) / 1000;
}
if (args["no-trailers"]) options.trailers = false;

// With ffmpeg the streams play: the media stand-in is made once into the cache folder.
if (await hasFfmpeg()) {
  try {
    options.media = createMedia({ dir: await mediaFixtures() });
  } catch (error) {
    console.error(`provider: no playable media (${error.message})`);
  }
}

let provider;
try {
  provider = await startProvider(options);
} catch (error) {
  console.error(`provider: ${error.message}`);
  process.exit(1);
}
const { live, movies, series } = provider.catalogue.sizes;
console.log(`Xtream Codes provider on ${provider.url}`);
console.log(`  server ${provider.url}  user ${provider.username}  password ${provider.password}`);
console.log(
  `  M3U    ${provider.url}/get.php?username=${encodeURIComponent(provider.username)}&password=${encodeURIComponent(provider.password)}&type=m3u_plus&output=ts`,
);
console.log(`  streams: ${options.media ? "playable test media" : "placeholders (no ffmpeg)"}`);
console.log(
  `  ${live} channels, ${movies} films, ${series} series (seed ${provider.catalogue.seed})`,
);
const stop = () => provider.close().then(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
