#!/usr/bin/env bash
# The fetch bridge's throughput in the real program (needs the program built, as scripts/bench
# does): bash bench/http/run.sh [megabytes]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${ZIB_BUILD_DIR:-build}"
if [ ! -x "$BUILD_DIR/src/zibtv" ]; then
  echo "bench/http: no program at $BUILD_DIR/src/zibtv (run scripts/build first)" >&2
  exit 1
fi
ZIB_BUILD_DIR="$BUILD_DIR" node bench/http/bench.mjs "${1:-100}"
