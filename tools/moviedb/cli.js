#!/usr/bin/env node
// node tools/moviedb [--port N] [--seed N] [--movies N] [--series N] [--fault SPEC]
import { parseArgs } from "node:util";
import { startMovieDb } from "./server.js";

const USAGE = `Usage: node tools/moviedb [options]
  --port N       port on 127.0.0.1 (default: a free one)
  --seed N       seed of the loopback provider's catalogue (default 1)
  --movies N     films of that catalogue (default 500)
  --series N     series of that catalogue (default 100)
  --fault SPEC   faults for every request, e.g. "status=500" or "stall,action=details"
  --help`;

let args;
try {
  args = parseArgs({
    options: {
      port: { type: "string" },
      seed: { type: "string" },
      movies: { type: "string" },
      series: { type: "string" },
      fault: { type: "string" },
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
for (const name of ["port", "seed", "movies", "series"]) {
  if (args[name] === undefined) continue;
  if (!/^[0-9]+$/.test(args[name])) {
    console.error(`--${name} needs a whole number`);
    process.exit(2);
  }
  options[name] = Number(args[name]);
}
if (args.fault !== undefined) options.faults = args.fault;

const server = await startMovieDb(options);
console.log(`The Movie Database stand-in on ${server.url}`);
console.log(`  API base   ${server.apiBase}`);
console.log(`  image base ${server.imageBase}`);
console.log(
  `  build with VITE_TMDB_API_BASE=${server.apiBase} VITE_TMDB_IMAGE_BASE=${server.imageBase}`,
);
console.log(`  and VITE_TMDB_API_KEY set to the test token or API key (tools/moviedb/server.js)`);
const stop = () => server.close().then(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
