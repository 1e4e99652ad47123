#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests.
# ORVEX_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer; ORVEX_JOBS limits parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
san=${ORVEX_SANITIZE:-OFF}
dir="$root/build/test-$( [ "$san" = ON ] && echo asan || echo plain )"
start=$(date +%s)
# The sanitizer build (CI) leaves the benchmarks out, also in a build folder configured before it did.
bench=$( [ "$san" = ON ] && echo OFF || echo ON )
bash "$root/scripts/build.sh" "$dir" RelWithDebInfo -DORVEX_SANITIZE="$san" -DORVEX_BENCHMARKS="$bench"
echo "build took $(( $(date +%s) - start )) s"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure --parallel "${ORVEX_JOBS:-$(nproc)}" --timeout 600
