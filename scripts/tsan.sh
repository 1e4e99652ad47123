#!/usr/bin/env bash
# Builds the parallel steps' tests and camhost with ThreadSanitizer in build/tsan and runs them: the parallel
# helpers, the slicer, the seams of many layers at once, the whole road serially and in parallel, and camhost on
# a small part. Not part of CI.
# usage: scripts/tsan.sh [ctest regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/tsan"
ORVEX_TARGETS="TivuTests SlicerTests QUORCoreTests CamHostTests camhost" bash "$root/scripts/build.sh" "$dir" RelWithDebInfo \
    -DORVEX_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --test-dir "$dir" -R "${1:-Parallel|StlFile|Slicer|RoadTest|MeshImport|QUORSeamGuidable}" --output-on-failure \
    -j "${ORVEX_JOBS:-3}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$dir/platform/host/app/camhost" --data-folder "$out" "$root/data/models/bunny.stl"
