#!/usr/bin/env bash
# Builds in Release and runs every benchmark program (not part of CI).
# usage: scripts/bench.sh [benchmark filter regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
dir="$root/build/release"
# Warnings stop the test build (CI); an optimised build for use only reports them.
bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF -DORVEX_BENCHMARKS=ON
filter=${1:-.}
for b in "$dir"/bench/*Bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_filter="$filter"
done
