#!/usr/bin/env bash
# The production-resolution road on the benchmark's torus: builds CamHostBench in Release, runs each
# configuration in a process of its own (the peak memory is its own) on 1, 2, 4 and 8 processors, and prints
# the table of docs/benchmarks-history.md. Processor times (all threads) are the steady figures; each wall time
# stands beside the load average the run saw.
# usage: bench/torus-figures.sh [build-dir]   (ORVEX_JOBS: build jobs; FIGURES_SKIP_BUILD=1: no build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
. "$root/bench/figures-common.sh"
runs=(
    "1440 360 20 1" "1440 360 20 2" "1440 360 20 4" "1440 360 20 8"
    "720 180 20 8" "360 90 20 8" "1440 360 40 8" "1440 360 10 8"
)
json=$(mktemp)
# The tori are written once and read by every run, as `camhost` reads a model it did not make.
export CAMHOSTBENCH_TORUS_DIR=$(mktemp -d)
trap 'rm -f "$json"; rm -rf "$CAMHOSTBENCH_TORUS_DIR"' EXIT
# The first import of a process, on all processors: the median (and range) of 11 processes.
"$bench" --benchmark_filter=BM_TorusFirstImport >/dev/null 2>&1
for i in $(seq 11); do
    "$bench" --benchmark_format=json --benchmark_filter=BM_TorusFirstImport 2>/dev/null
done | python3 -c '
import json, statistics, sys
text = sys.stdin.read()
runs, at = [], 0
decoder = json.JSONDecoder()
while at < len(text):
    if text[at].isspace():
        at += 1
        continue
    doc, at = decoder.raw_decode(text, at)
    runs.append(doc["benchmarks"][0])
wall = [r["wall_ms"] for r in runs]
cpu = [r["cpu_ms"] for r in runs]
print("First import of the 1 036 800-facet file, %d processes: %.0f ms wall (%.0f-%.0f), %.0f ms processor time (%.0f-%.0f); load average %.0f" % (
    len(runs), statistics.median(wall), min(wall), max(wall), statistics.median(cpu), min(cpu), max(cpu), runs[-1]["load"]))
'
echo
echo "| facets | layer | processors | layers (beads) | processor time | wall (load average) | import: wall (processor) | slicing (per layer) | engine (per layer) | output (per layer) | peak memory (after import, slicing, engine) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for run in "${runs[@]}"; do
    read -r around tube h p <<<"$run"
    taskset -c "$(cpus "$p")" "$bench" --benchmark_format=json --benchmark_out="$json" \
        --benchmark_filter="BM_TorusRoad/around:$around/tube:$tube/h:$h/bead:45/processors:$p/" >/dev/null
    python3 - "$json" "$h" "$p" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))["benchmarks"][0]
def ms(v):
    return "%.2f s" % (v / 1000) if v >= 1000 else "%.0f ms" % v
def per(v):
    return "%.1f ms" % v
print("| {:,} | {} | {} | {:.0f} ({:,}) | {:.1f} s | {:.1f} s ({:.0f}) | {} | {} ({}) | {} ({}) | {} ({}) | {:.0f} MB ({:.0f}, {:.0f}, {:.0f}) |".format(
    int(c["facets"]), int(sys.argv[2]) / 100, sys.argv[3], c["layers"], int(c["beads"]),
    c["cpu_s"], c["wall_s"], c["load"], "%s (%s)" % (ms(c["import_ms"]), ms(c["import_cpu_ms"])),
    ms(c["slice_cpu_ms"]), per(c["slice_cpu_ms_per_layer"]),
    ms(c["engine_cpu_ms"]), per(c["engine_cpu_ms_per_layer"]),
    ms(c["output_cpu_ms"]), per(c["output_cpu_ms_per_layer"]),
    c["peak_MB"], c["import_peak_MB"], c["slice_peak_MB"], c["engine_peak_MB"]).replace(",", " ").replace("  ", ", "))
PY
done
