#!/usr/bin/env bash
# Installs what is needed, builds in Release and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
dir="$root/build/release"
# Warnings stop the test build (CI); an optimised build for use only reports them.
bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF
"$dir/Tivu/tests/TivuTests" --gtest_brief=1
echo "Geometry library: all checks above passed."
