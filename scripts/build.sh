#!/usr/bin/env bash
# Configures and builds into a build folder.
# usage: scripts/build.sh <build-dir> <Release|Debug|RelWithDebInfo> [extra cmake args...]
# ORVEX_TARGETS (blank-separated) builds only those targets and what they need; by default everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; type=$2; shift 2
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${ORVEX_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$dir" --parallel "${ORVEX_JOBS:-$(nproc)}" "${targets[@]}"
