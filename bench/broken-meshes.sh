#!/usr/bin/env bash
# The broken meshes of the road tests (platform/host/app/tests/data/broken, made by bench/broken-models.py)
# through camhost's two roads beside prusa-slicer (skipped when not installed), each held against its own clean
# model: bodies touching at an edge, at a corner, along a face and as a checkerboard, a sphere whose corners
# were never welded, a wall standing 0.2 mm off over the whole height and above half of it. Every program at
# the settings of bench/peers.sh: layer 0.2, bead 0.45, one perimeter, 100 % rectilinear fill, no top or bottom
# skin, no skirt (camhost from bench/peers-params.xml). For each program and model: the layers with a
# toolpath and the length deposited (camhost's bead length, the peer's extruding moves), each over the clean
# model's, and what camhost said of the slicing.
# usage: bench/broken-meshes.sh [camhost]   (default build/release/platform/host/app/camhost)
#   BROKEN_MODELS: names among the pairs below (all); BROKEN_ONLY: programs (camhost camhost-addin prusa-slicer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
camhost=${1:-$root/build/release/platform/host/app/camhost}
build=$(cd "$(dirname "$camhost")/../../.." && pwd)
corpus=$root/platform/host/app/tests/data/broken
params=$root/bench/peers-params.xml
. "$root/bench/slicer-runs.sh"
[ -x "$camhost" ] || { echo "no camhost at $camhost (build it: ORVEX_TARGETS=\"camhost DravinQUOR\" bash scripts/build.sh build/release Release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# broken:clean
pairs=(edge:edge-apart edge-heights:edge-heights-apart corner:corner-apart face:face-fused face-crossed:face-fused
       checker:checker-apart sphere-unwelded:sphere crack-half:block crack:block)
if [ -n "${BROKEN_MODELS:-}" ]; then
    chosen=()
    for pair in "${pairs[@]}"; do
        case " $BROKEN_MODELS " in *" ${pair%%:*} "*) chosen+=("$pair") ;; esac
    done
    pairs=("${chosen[@]}")
fi
programs=()
for program in ${BROKEN_ONLY:-camhost camhost-addin prusa-slicer}; do
    case $program in
        camhost) programs+=(camhost) ;;
        camhost-addin) [ -f "$build/lib/DravinQUOR.so" ] && programs+=(camhost-addin) ;;
        prusa-slicer) command -v prusa-slicer >/dev/null 2>&1 && programs+=(prusa-slicer) ;;
    esac
done

# One run: "layers length note" ("- - reason" when it made nothing), the note being what camhost said of the
# slicing (its summary line, or "-").
run_one() {
    local program=$1 model=$2 out="$work/out-$RANDOM" log="$work/log"
    rm -rf "$out" "$out.gcode"; mkdir -p "$out"
    local status=0
    slicer_run "$program" "$model" "$out" "$log" || status=$?
    python3 - "$program" "$log" "$out.gcode" "$status" <<'PY'
import math, re, sys
program, log, gcode, status = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
text = open(log, errors="replace").read()
if program.startswith("camhost"):
    layers = re.search(r"Layers: (\d+)", text)
    length = re.search(r"Bead length: ([0-9.]+) mm", text)
    notes = re.findall(r"Slicing: [^\n]*", text)
    # The summary line of the direct road, else the status lines of the add-in road, shortened.
    note = notes[-1] if notes else "-"
    if status != 0 or not layers:
        failed = [l for l in text.splitlines() if l.startswith("camhost: ")]
        print("- - " + (failed[0][9:] if failed else "failed"))
    else:
        print("%s %s %s" % (layers.group(1), length.group(1), note))
    sys.exit(0)
if status != 0:
    print("- - failed")
    sys.exit(0)
layers = 0
total = 0.0
x = y = e = 0.0
relative = False
for line in open(gcode, errors="replace"):
    if line.startswith(";LAYER_CHANGE"):
        layers += 1
    line = line.split(";", 1)[0].strip()
    if not line:
        continue
    words = line.split()
    if words[0] == "M83":
        relative = True
    elif words[0] == "M82":
        relative = False
    elif words[0] == "G92":
        for w in words[1:]:
            if w[0] == "E":
                e = float(w[1:])
    elif words[0] in ("G0", "G1"):
        nx, ny, ne = x, y, None
        for w in words[1:]:
            if w[0] == "X":
                nx = float(w[1:])
            elif w[0] == "Y":
                ny = float(w[1:])
            elif w[0] == "E":
                ne = float(w[1:])
        if ne is not None:
            extruded = ne if relative else ne - e
            e = e + ne if relative else ne
            if extruded > 0:
                total += math.hypot(nx - x, ny - y)
        x, y = nx, ny
print("%d %.1f -" % (layers, total))
PY
    rm -rf "$out" "$out.gcode"
}

ratio() { python3 -c 'import sys; a, b = sys.argv[1:]; print("%.3f" % (float(a) / float(b)) if a != "-" and b not in ("-", "0", "0.0") else "-")' "$1" "$2"; }

echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); programs: ${programs[*]}"
echo
echo "| broken model | clean model | program | layers (broken / clean) | length deposited, mm (broken / clean) | broken / clean | camhost's note |"
echo "|---|---|---|---|---|---|---|"
for pair in "${pairs[@]}"; do
    broken=${pair%%:*} clean=${pair##*:}
    for program in "${programs[@]}"; do
        read -r bl blen bnote <<<"$(run_one "$program" "$corpus/$broken.stl")"
        read -r cl clen cnote <<<"$(run_one "$program" "$corpus/$clean.stl")"
        if [ "$bl" = - ]; then
            echo "| $broken | $clean | $program | - / $cl | - / $clen | - | $bnote |"
        else
            echo "| $broken | $clean | $program | $bl / $cl | $blen / $clen | $(ratio "$blen" "$clen") | $bnote |"
        fi
    done
done
