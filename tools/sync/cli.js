#!/usr/bin/env node
// node tools/sync [--port N] [--updates DIR] [--cert FILE --key FILE] [--fault SPEC]
//                  [--page-size N] [--log]
import { parseArgs } from "node:util";
import { startSyncService } from "./server.js";

const USAGE = `Usage: node tools/sync [options]
  --port N         port on 127.0.0.1 (default: a free one)
  --updates DIR    serve DIR/latest.json as /app/latest.json and DIR/<file> as /app/<file>
  --cert FILE      server certificate (PEM); with --key, the service speaks HTTPS
  --key FILE       its private key (PEM)
  --fault SPEC     faults, e.g. "status=503", "stall=4096", "truncate", "invalid-json",
                   "delay=500", "reset", "drop" (carried out, unanswered), scoped with
                   "action=push" (or pull, register, remove, openLink, lookupLink,
                   answerLink, collectLink, confirmLink, collectConfirm, manifest,
                   package) and "nth=2"
  --page-size N    items per pulled page (default 500)
  --log            print each request (method, path, operation, status; never a token)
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
      "page-size": { type: "string" },
      log: { type: "boolean" },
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
if (args["page-size"] !== undefined && !/^[1-9][0-9]*$/.test(args["page-size"])) {
  console.error("--page-size needs a positive whole number");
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
    pageSize: args["page-size"] === undefined ? undefined : Number(args["page-size"]),
    log: args.log
      ? (r) => console.log(`${r.method} ${r.url} ${r.op ?? "-"} ${r.status ?? "-"}`)
      : undefined,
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
