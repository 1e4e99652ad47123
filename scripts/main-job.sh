#!/usr/bin/env bash
# Installs what is needed, builds in Release everything a user runs, installs the data folder and runs the
# main job: the host application loads the large-format add-in, which makes a planar-slice operation on the
# bundled bunny with its defaults and regenerates it; the host writes the operation's NCI as text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
dir="$root/build/release"
# Warnings stop the test build (CI); an optimised build for use only reports them. Everything a user runs is
# built (OrvexPrograms: the program, every add-in with its resources, the part model's engine builds, the
# simulator and its bead mesh): tests and benchmarks wait for their own commands.
ORVEX_TARGETS="OrvexPrograms" bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF
# The script's paths are the repository's.
cd "$root"
data="$root/build/main-job"
# The add-ins read their ribbon and bead mesh from the host's family folder, where an installation puts them.
bash "$root/scripts/install-data-folder.sh" "$dir" "$data"
"$dir/platform/host/app/camhost" --data-folder "$data" --script "$root/data/main-job.camhost"
echo "Main job done: the NCI as text and the toolpath report are in $data/Orvex/" \
    "(Toolpath.nci.txt, ToolpathReport.txt); the add-ins' scripts are data/*.camhost (README)"
