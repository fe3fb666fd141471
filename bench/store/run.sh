#!/usr/bin/env bash
# Save and load time and peak memory of a store holding a 1, 10 and 100 MB JSON-text value,
# of loading a saved catalogue of that size and serving it through "get_bulk", and the
# page's command round trips while a 300 MB text is uploaded.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ZIB_BUILD_DIR:-$root/build}"
exe="$build/bench/store/store_bench"
if [ ! -x "$exe" ]; then
  echo "store_bench is not built (expected $exe)" >&2
  exit 1
fi
"$exe" "$@"
