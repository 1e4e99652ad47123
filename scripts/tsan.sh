#!/usr/bin/env bash
# Builds the parallel steps' tests and camhost with ThreadSanitizer in build/tsan and runs them: the parallel
# helpers, the slicer, the engine's layers and the seams of many layers at once, the whole road serially, in
# parallel and streamed, and camhost on a small part. Not part of CI; fails at the first report.
# usage: scripts/tsan.sh [ctest regex]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/tsan"
# The project's option, not the compiler flags: camhost's launcher (statically linked, it only starts camhost-main)
# is built without the sanitizer, as in the other sanitizer builds.
ORVEX_TARGETS="TivuTests SlicerTests QUORCoreTests CamHostTests camhost" bash "$root/scripts/build.sh" "$dir" RelWithDebInfo \
    -DORVEX_BENCHMARKS=OFF -DORVEX_SANITIZE=thread
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# The parallel helpers, the slicer, the engine's layers and seams, and the roads of whole parts (serially and
# in parallel, streamed, with thin walls).
ctest --test-dir "$dir" \
    -R "${1:-Parallel|StlFile|Slicer|MeshImport|QUORSeamGuidable|QUORPlanarSliceEngine\$|CamHostTests\.(Road|StreamRoad|ThinWallRoad)\$}" \
    --output-on-failure -j "${ORVEX_JOBS:-3}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$dir/platform/host/app/camhost" --data-folder "$out" "$root/data/models/bunny.stl"
