#!/usr/bin/env bash
# Builds the URL parser's comparison with Node's `new URL(...)` (bench/url/url_vs_node.cc) in a
# Release tree of its own and runs it; the arguments go to the benchmark:
#   scripts/bench-url.sh [--rounds N] [--iterations N] [--cpu N] [--node PATH]
# It prints the ratio and never fails on it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVIK_BENCH_BUILD_DIR:-$root/build-bench}

"$root/scripts/install-deps.sh" build test
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target orvik_url_vs_node >"$build.build.log" 2>&1 \
  || { tail -n 40 "$build.build.log"; exit 1; }
exec "$build/bench/url/orvik_url_vs_node" "$@"
