#!/usr/bin/env bash
# Installs into a host data folder what the add-ins read from its Orvex/ family folder: the large-format
# add-in's ribbon description and the bead mesh the simulator draws for every bead.
# usage: scripts/install-data-folder.sh <build-dir> <data-folder>
set -euo pipefail
build=$1; data=$2
mkdir -p "$data/Orvex"
cp "$build/lib/Orvex/QUORRibbon.xml" "$build/lib/Orvex/mesh.stl" "$data/Orvex/"
