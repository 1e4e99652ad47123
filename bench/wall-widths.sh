#!/usr/bin/env bash
# Walls of the widths real parts have through camhost's two roads beside prusa-slicer (skipped when not
# installed), at the settings of bench/peers.sh (layer 0.2, bead 0.45, one perimeter, 100 % rectilinear fill,
# no top or bottom skin, no skirt; camhost from bench/peers-params.xml): slabs 20 x W x 4 mm from 0.40 to
# 0.70 mm wide (the band from 1.25 to 1.5 beads among them), a 10 mm block with a rib 20 x 0.6 mm, the block
# alone, and a square pyramid 10 mm wide and tall. For each program and part: the layers with a toolpath and
# the volume deposited over the part's (camhost's bead length x bead x layer, the peer's filament), and what
# camhost said of layers that laid no bead.
# usage: bench/wall-widths.sh [camhost]   (default build/release/platform/host/app/camhost)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
camhost=${1:-$root/build/release/platform/host/app/camhost}
build=$(cd "$(dirname "$camhost")/../../.." && pwd)
params=$root/bench/peers-params.xml
. "$root/bench/slicer-runs.sh"
[ -x "$camhost" ] || { echo "no camhost at $camhost (build it: ORVEX_TARGETS=\"camhost DravinQUOR\" bash scripts/build.sh build/release Release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name:volume, the parts written by the generator below
parts=()
python3 - "$work" > "$work/parts" <<'PY'
import sys
work = sys.argv[1]
def prism(name, outline, h):
    def tri(f, a, b, c):
        f.write("facet normal 0 0 0\nouter loop\n" + "".join("vertex %.6f %.6f %.6f\n" % v for v in (a, b, c)) +
                "endloop\nendfacet\n")
    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    left, ears = list(range(len(outline))), []
    while len(left) > 3:
        for k in range(len(left)):
            i, j, l = left[k - 1], left[k], left[(k + 1) % len(left)]
            a, b, c = outline[i], outline[j], outline[l]
            if cross(a, b, c) <= 0 or any(cross(a, b, outline[m]) >= 0 and cross(b, c, outline[m]) >= 0 and
                                          cross(c, a, outline[m]) >= 0 for m in left if m not in (i, j, l)):
                continue
            ears.append((i, j, l)); left.pop(k); break
    ears.append(tuple(left))
    area = sum(cross(outline[0], outline[i], outline[(i + 1) % len(outline)]) for i in range(len(outline))) / 2
    with open("%s/%s.stl" % (work, name), "w") as f:
        f.write("solid p\n")
        for i, j, l in ears:
            tri(f, (*outline[i], h), (*outline[j], h), (*outline[l], h))
            tri(f, (*outline[l], 0), (*outline[j], 0), (*outline[i], 0))
        for k in range(len(outline)):
            a, b = outline[k], outline[(k + 1) % len(outline)]
            tri(f, (*a, 0), (*b, 0), (*b, h)); tri(f, (*a, 0), (*b, h), (*a, h))
        f.write("endsolid p\n")
    print("%s:%.6f" % (name, area * h))
for w in ("0.40", "0.50", "0.55", "0.60", "0.65", "0.70"):
    prism("slab-" + w, [(0, 0), (20, 0), (20, float(w)), (0, float(w))], 4)
prism("block", [(0, 0), (10, 0), (10, 10), (0, 10)], 10)
prism("block-rib", [(0, 0), (10, 0), (10, 4.7), (30, 4.7), (30, 5.3), (10, 5.3), (10, 10), (0, 10)], 10)
with open(work + "/pyramid.stl", "w") as f:
    q, t = [(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0)], (5, 5, 10)
    f.write("solid p\n")
    for a, b, c in [(q[0], q[2], q[1]), (q[0], q[3], q[2])] + [(q[k], q[(k + 1) % 4], t) for k in range(4)]:
        f.write("facet normal 0 0 0\nouter loop\n" + "".join("vertex %g %g %g\n" % v for v in (a, b, c)) +
                "endloop\nendfacet\n")
    f.write("endsolid p\n")
print("pyramid:%.6f" % (100 * 10 / 3))
PY
mapfile -t parts < "$work/parts"
programs=(camhost)
[ -f "$build/lib/DravinQUOR.so" ] && programs+=(camhost-addin)
command -v prusa-slicer >/dev/null 2>&1 && programs+=(prusa-slicer)

printf '%-10s %-14s %7s %9s  %s\n' part program layers "volume" "what camhost said"
for part in "${parts[@]}"; do
    name=${part%%:*} volume=${part#*:} model="$work/${part%%:*}.stl"
    for program in "${programs[@]}"; do
        out="$work/out-$program-$name" log="$work/log" status=0
        rm -rf "$out"; mkdir -p "$out"
        slicer_run "$program" "$model" "$out" "$log" || status=$?
        python3 - "$program" "$log" "$out.gcode" "$status" "$volume" <<'PY'
import math, re, sys
program, log, gcode, status, volume = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
if status != 0:
    print("%-14s %7s %9s  failed" % (program, "-", "-")); sys.exit(0)
if program.startswith("camhost"):
    text = open(log, errors="replace").read()
    layers = re.search(r"Layers: (\d+)", text)
    length = re.search(r"Bead length: ([0-9.]+) mm", text)
    said = re.findall(r"Toolpath: [^\n]*", text)
    deposited = float(length.group(1)) * 0.45 * 0.2 if length else 0.0
    print("%-14s %7s %9.2f  %s" % (program, layers.group(1) if layers else "-", deposited / volume,
                                   said[-1] if said else "-"))
    sys.exit(0)
text = open(gcode, errors="replace").read()
layers = len(re.findall(r"^;LAYER_CHANGE", text, re.M))
filament = re.search(r"filament used \[mm\] = ([0-9.]+)", text)
deposited = float(filament.group(1)) * math.pi * 0.875 ** 2 if filament else 0.0
print("%-14s %7d %9.2f  -" % (program, layers, deposited / volume))
PY
    done | sed "s/^/$(printf '%-10s ' "$name")/"
done
