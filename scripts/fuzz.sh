#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a while.
# usage: scripts/fuzz.sh <target> <seconds>
# Seeds come from <Dir>/fuzz/corpus/<target>/ and, when present, a dictionary from <Dir>/fuzz/<target>.dict; new
# inputs go to build/fuzz/corpus/<target>/, crashes to build/fuzz/crashes/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1; seconds=$2
dir="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_FUZZ=ON \
    -DORVEX_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target "$target" --parallel 6
exe=$(find "$dir" -type f -executable -name "$target" | head -n 1)
[ -n "$exe" ] || { echo "no fuzz target $target" >&2; exit 1; }
corpus="$dir/corpus/$target"
mkdir -p "$corpus" "$dir/crashes"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/crashes/")
seeds=$(find "$root" -path "$root/build" -prune -o -type d -path "*/fuzz/corpus/$target" -print | head -n 1)
dict="${seeds%/corpus/*}/$target.dict"
[ -f "$dict" ] && args+=(-dict="$dict")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
"$exe" "${args[@]}" "$corpus" ${seeds:+"$seeds"}
