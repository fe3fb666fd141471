#!/usr/bin/env node
// node tools/sync [--port N] [--updates DIR] [--cert FILE --key FILE] [--fault SPEC]
import { parseArgs } from "node:util";
import { startSyncService } from "./server.js";

const USAGE = `Usage: node tools/sync [options]
  --port N         port on 127.0.0.1 (default: a free one)
  --updates DIR    serve DIR/latest.json as /app/latest.json and DIR/<file> as /app/<file>
  --cert FILE      server certificate (PEM); with --key, the service speaks HTTPS
  --key FILE       its private key (PEM)
  --fault SPEC     faults for every request, e.g. "status=503", "stall=4096", "truncate",
                   "no-length", scoped with "action=manifest" or "action=package"
  --help`;

let args;
try {
  args = parseArgs({
    options: {
      port: { type: "string" },
      updates: { type: "string" },
      cert: { type: "string" },
      key: { type: "string" },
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
if (args.port !== undefined && !/^[0-9]+$/.test(args.port)) {
  console.error("--port needs a whole number");
  process.exit(2);
}
if ((args.cert === undefined) !== (args.key === undefined)) {
  console.error("--cert and --key go together");
  process.exit(2);
}

let service;
try {
  service = await startSyncService({
    port: args.port === undefined ? 0 : Number(args.port),
    updates: args.updates,
    tls: args.cert ? { cert: args.cert, key: args.key } : undefined,
    faults: args.fault,
  });
} catch (error) {
  console.error(`sync: ${error.message}`);
  process.exit(1);
}
console.log(`Household service on ${service.url}`);
if (args.updates) console.log(`  updates from ${args.updates} at ${service.url}/app/latest.json`);
const stop = () => service.close().then(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
