#!/usr/bin/env bash
# Builds libFuzzer targets with clang (ASan and UBSan on) and runs each for a fixed time. Not part of CI.
# usage: scripts/fuzz.sh <target|all> <seconds> [extra libFuzzer options...]
# "all" builds every target and runs them one after another, each for the given time, and fails when any found a
# crashing input (it names them at the end).
# The corpus grows in build/fuzz/corpus/<target>; crashing inputs land in build/fuzz/artifacts/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1; seconds=$2; shift 2
bash "$root/scripts/install-deps.sh"
dir="$root/build/fuzz"
# Clang warns of things the GCC test build does not: here warnings are only reported.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORVEX_FUZZ=ON -DORVEX_SANITIZE=ON -DORVEX_BENCHMARKS=OFF -DORVEX_WERROR=OFF >/dev/null
targets=("$target")
if [ "$target" = all ]; then
    mapfile -t targets < <(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9]*Fuzz\): phony$/\1/p' | sort)
fi
build=()
for t in "${targets[@]}"; do build+=(--target "$t"); done
cmake --build "$dir" "${build[@]}" --parallel "${ORVEX_JOBS:-4}"

# The targets write their inputs to files: give them a scratch folder, in memory when possible.
base=/tmp; [ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/orvex-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
    local target=$1; shift
    local exe
    exe=$(find "$dir" -type f -name "$target" -perm -u+x | head -n 1)
    [ -n "$exe" ] || { echo "no fuzz target named $target" >&2; return 1; }
    local here="$root/$(dirname "${exe#"$dir"/}")"
    local corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    local seeds="$here/seeds/$target" dict="$here/$target.dict" options="$here/$target.options"
    [ -d "$seeds" ] || seeds=""
    [ -f "$dict" ] || dict=""
    # A target may carry libFuzzer options of its own (a tighter memory limit, say) in <target>.options.
    local extra=()
    [ -f "$options" ] && read -r -a extra < "$options"
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" \
        ${dict:+-dict="$dict"} "${extra[@]}" "$@" "$corpus" ${seeds:+"$seeds"}
}

if [ "$target" != all ]; then
    run "$target" "$@"
    exit
fi
failed=()
for t in "${targets[@]}"; do
    echo "== $t, $seconds s"
    run "$t" "$@" || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that found a crashing input (in build/fuzz/artifacts/): ${failed[*]}" >&2
    exit 1
fi
echo "all ${#targets[@]} fuzz targets ran $seconds s each without a crashing input"
