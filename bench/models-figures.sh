#!/usr/bin/env bash
# The direct road (layer 0.2, bead 0.45, full fill one bead apart) beside the peer slicer at the same layer,
# bead and full fill, on every model of bench/data, on one and on eight processors: builds CamHostBench in
# Release and runs each configuration in a process of its own, so that the peak memory is its own. Prints a
# table of wall time, processor time (all threads) and peak resident size, each wall time beside the load
# average the run saw, and the ratios the goals read: camhost's wall time over the peer's and its peak over
# the peer's.
# usage: bench/models-figures.sh [build-dir]   (ORVEX_JOBS: build jobs; FIGURES_SKIP_BUILD=1: no build;
#        FIGURES_MODELS: blank-separated model files in place of bench/data/*.stl)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
. "$root/bench/figures-common.sh"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# One run: the benchmark's counters as "wall cpu peak load", or "- - - -" when it was skipped.
run() {
    local filter=$1 p=$2
    taskset -c "$(cpus "$p")" "$bench" --benchmark_format=json --benchmark_out="$json" \
        --benchmark_filter="$filter" >/dev/null 2>&1 || true
    python3 - "$json" <<'PY'
import json, sys
try:
    c = json.load(open(sys.argv[1]))["benchmarks"][0]
    print("%.3f %.3f %.0f %.1f" % (c["wall_s"], c["cpu_s"], c["peak_MB"], c["load"]))
except Exception:
    print("- - - -")
PY
}
models=${FIGURES_MODELS:-$(ls "$root"/bench/data/*.stl)}
echo "| model | processors | camhost: wall (load average) | processor time | peak | peer: wall (load average) | processor time | peak | wall ratio | peak ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for model in $models; do
    for p in 1 8; do
        export CAMHOSTBENCH_MODEL=$model
        read -r cw cc cm cl <<<"$(run "BM_ModelRoad/processors:$p/" "$p")"
        read -r pw pc pm pl <<<"$(run "BM_PeerSlicer/torus:2/processors:$p/" "$p")"
        python3 - "$(basename "$model" .stl)" "$p" "$cw" "$cc" "$cm" "$cl" "$pw" "$pc" "$pm" "$pl" <<'PY'
import sys
name, p, cw, cc, cm, cl, pw, pc, pm, pl = sys.argv[1:]
def ratio(a, b):
    try:
        return "%.2f" % (float(a) / float(b))
    except (ValueError, ZeroDivisionError):
        return "-"
print("| %s | %s | %s s (%s) | %s s | %s MB | %s s (%s) | %s s | %s MB | %s | %s |" % (
    name, p, cw, cl, cc, cm, pw, pl, pc, pm, ratio(cw, pw), ratio(cm, pm)))
PY
    done
done
