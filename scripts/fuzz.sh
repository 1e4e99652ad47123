#!/usr/bin/env bash
# Builds one libFuzzer target with clang (ASan and UBSan on) and runs it for a fixed time. Not part of CI.
# usage: scripts/fuzz.sh <target> <seconds> [extra libFuzzer options...]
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
cmake --build "$dir" --target "$target" --parallel "${ORVEX_JOBS:-4}"
exe=$(find "$dir" -type f -name "$target" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no fuzz target named $target" >&2; exit 1; }
corpus="$dir/corpus/$target"; artifacts="$dir/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
seeds="$root/$(dirname "${exe#"$dir"/}")/seeds/$target"
[ -d "$seeds" ] || seeds=""
dict="$root/$(dirname "${exe#"$dir"/}")/$target.dict"
[ -f "$dict" ] || dict=""
# A target may carry libFuzzer options of its own (a tighter memory limit, say) in <target>.options.
options="$root/$(dirname "${exe#"$dir"/}")/$target.options"
extra=()
[ -f "$options" ] && read -r -a extra < "$options"
# The targets write their inputs to files: give them a scratch folder, in memory when possible.
base=/tmp; [ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/orvex-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" ${dict:+-dict="$dict"} \
    "${extra[@]}" "$@" \
    "$corpus" ${seeds:+"$seeds"}
