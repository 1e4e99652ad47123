#!/usr/bin/env bash
# The part model's table of docs/benchmarks-history.md: builds PartModelBench in Release and runs each row in a
# process of its own (so that each peak is its own): the main job, the bunny at 1.27 / 2.54 and the ring
# torus at 0.2 / 0.45, each with the engine as the command runs it, the engine with its cells one after
# another, and the sweep; the exhaustive field on the main job; the sweep of the 1 036 800-facet torus at
# 0.2 / 0.45; then the engine's slices scaled to whole grids (BM_EngineSlices).
# usage: bench/part-model-figures.sh [build-dir]   (ORVEX_JOBS: build jobs; FIGURES_SKIP_BUILD=1: no build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
if [ -z "${FIGURES_SKIP_BUILD:-}" ]; then
    ORVEX_TARGETS=PartModelBench bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF \
        -DORVEX_BENCHMARKS=ON >/dev/null
fi
bench="$dir/bench/PartModelBench"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
echo "| job | builder | wall | processor time | peak resident | model | load average |"
echo "|---|---|---|---|---|---|---|"
for row in "0 0" "0 1" "0 2" "0 3" "1 0" "1 1" "1 3" "2 0" "2 1" "2 3" "3 3"; do
    set -- $row
    "$bench" --benchmark_format=json --benchmark_out="$json" \
        --benchmark_filter="BM_PartModel/job:$1/builder:$2/" >/dev/null 2>&1 || true
    python3 - "$json" "$1" "$2" <<'PY'
import json, sys
jobs = ["main job (bunny 5.08 / 21)", "bunny 1.27 / 2.54", "ring torus 0.2 / 0.45", "torus 1M 0.2 / 0.45"]
builders = ["engine", "engine, cells one after another", "engine, exhaustive field", "sweep"]
try:
    c = json.load(open(sys.argv[1]))["benchmarks"][0]
    print("| %s | %s | %.1f s | %.1f s | %.0f MB | %.0f facets, %.0f MB | %.1f |" % (
        jobs[int(sys.argv[2])], builders[int(sys.argv[3])], c["wall_s"], c["cpu_s"], c["peak_MB"],
        c["facets"], c["stl_MB"], c["load"]))
except Exception:
    print("| %s | %s | - | - | - | - | - |" % (jobs[int(sys.argv[2])], builders[int(sys.argv[3])]))
PY
done
"$bench" --benchmark_filter=BM_EngineSlices 2>/dev/null | grep BM_ || true
