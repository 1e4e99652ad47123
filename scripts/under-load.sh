#!/usr/bin/env bash
# Runs a command on a busy machine, as CI's may be: pinned to four processors (ORVEX_LOAD_CPUS, 0-3) beside
# eight busy loops pinned to the same ones (ORVEX_LOAD_LOOPS), twice as many as processors, without taking
# the rest of the machine. With --runs N the command runs N times in a row and the script stops at the first
# that fails. The busy loops end with the script, however it ends.
# usage: scripts/under-load.sh [--runs N] command [arguments...]
set -euo pipefail
runs=1
if [ "${1:-}" = --runs ]; then
    runs=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--runs N] command [arguments...]" >&2; exit 2; }
cpus=${ORVEX_LOAD_CPUS:-0-3}
loops=${ORVEX_LOAD_LOOPS:-8}
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for ((i = 0; i < loops; i++)); do
    taskset -c "$cpus" bash -c 'while :; do :; done' &
    pids+=($!)
done
for ((r = 1; r <= runs; r++)); do
    echo "under-load: run $r of $runs on processors $cpus beside $loops busy loops (load $(cut -d' ' -f1 /proc/loadavg))"
    start=$(date +%s)
    if ! taskset -c "$cpus" "$@"; then
        echo "under-load: run $r failed after $(( $(date +%s) - start )) s"
        exit 1
    fi
    echo "under-load: run $r passed in $(( $(date +%s) - start )) s"
done
