#!/usr/bin/env bash
# Installs into a host data folder what the add-ins read from its Orvex/ family folder: the large-format
# add-in's ribbon description and the bead mesh the simulator draws for every bead, and the print information's
# materials list (data/QUORMaterialsInfo.prm) where the folder has none yet, so that a user's list is kept.
# usage: scripts/install-data-folder.sh <build-dir> <data-folder>
set -euo pipefail
build=$1; data=$2
mkdir -p "$data/Orvex"
cp "$build/lib/Orvex/QUORRibbon.xml" "$build/lib/Orvex/mesh.stl" "$data/Orvex/"
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -e "$data/Orvex/QUORMaterialsInfo.prm" ]; then
    cp "$root/data/QUORMaterialsInfo.prm" "$data/Orvex/"
fi
