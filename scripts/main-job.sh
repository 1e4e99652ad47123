#!/usr/bin/env bash
# Installs what is needed, builds in Release and runs the main job: the host application slices the bundled
# bunny with the large-format defaults and writes its toolpath.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
dir="$root/build/release"
# Warnings stop the test build (CI); an optimised build for use only reports them. Only the program and the
# libraries it loads are built: tests and benchmarks wait for their own commands.
ORVEX_TARGETS=camhost bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF
data="$root/build/main-job"
"$dir/platform/host/app/camhost" --data-folder "$data" "$root/data/models/bunny.stl"
echo "Main job done: the toolpath text, report and program header are in $data/Orvex/"
