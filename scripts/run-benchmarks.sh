#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them. Extra arguments go to Google Benchmark
# (for example --benchmark_filter=InMemory).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTAPERIX_BUILD_UI=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target taperix_bench
exec build-release/bench/taperix_bench "$@"
