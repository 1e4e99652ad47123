#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a fixed time (not part of CI).
# usage: scripts/fuzz.sh <target> [seconds]   e.g. scripts/fuzz.sh PyravueStlReaderFuzz 60
# Targets: PyravueSimulationFileFuzz, PyravueStlReaderFuzz. Findings are written to build/fuzz/findings/<target>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-60}
dir="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEX_FUZZ=ON -DORVEX_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target "$target" --parallel "$(nproc)"

case "$target" in
    PyravueSimulationFileFuzz) seeds="$root/Pyravue/fuzz/seeds/simulation" ;;
    PyravueStlReaderFuzz) seeds="$root/Pyravue/fuzz/seeds/stl" ;;
    *) seeds="" ;;
esac
corpus="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$corpus" "$findings"
[ -n "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
bin=$(find "$dir" -type f -name "$target" -perm -u+x | head -n 1)
# A run longer than 10 s on one input counts as a hang.
"$bin" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/" \
    -print_final_stats=1
