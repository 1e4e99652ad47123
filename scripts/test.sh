#!/usr/bin/env bash
# Installs what is needed, builds every target (libraries, programs, add-ins, tests and benchmarks) with
# warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer, and runs all tests. CI runs exactly this.
# ORVEX_SANITIZE=OFF builds the same without the sanitizers (build/test-plain); ORVEX_JOBS limits parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
san=${ORVEX_SANITIZE:-ON}
dir="$root/build/test-$( [ "$san" = ON ] && echo asan || echo plain )"
start=$(date +%s)
# Options given every time, so a build folder configured otherwise before is brought back to them.
bash "$root/scripts/build.sh" "$dir" RelWithDebInfo -DORVEX_SANITIZE="$san" -DORVEX_BENCHMARKS=ON -DORVEX_WERROR=ON
echo "build took $(( $(date +%s) - start )) s"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure --parallel "${ORVEX_JOBS:-$(nproc)}" --timeout 600
