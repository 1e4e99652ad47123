#!/usr/bin/env bash
# camhost's direct road beside the desktop slicers of Debian (prusa-slicer, slic3r, CuraEngine; each skipped
# when not installed), every program at layer 0.2, bead 0.45, one perimeter, 100 % lines or rectilinear fill,
# no top or bottom skin, no skirt; camhost with every bead of the planar-slice set at 0.45
# (bench/peers-params.xml). Each run is a process of its own under `taskset` on 1 and on 8 processors, started
# by bench/timed-run.c, timed by the monotonic clock and measured by wait4 (wall, peak resident size); the
# programs alternate within each repetition and the medians are printed. The work is checked too: camhost's
# deposited length against the least bead (the part's volume over 0.2 x 0.45), the peers' extruded volume
# against the part's.
# Models: the bundled bunny, the ring torus of bench/data, a 1 036 800-facet torus, an M3x10 screw (both made by
# bench/peer-models.py, kept in PEERS_CACHE) and, camhost only unless PEERS_BIG_PEERS=1, a 4 147 200-facet torus.
# usage: bench/peers.sh [camhost]   (default build/release/platform/host/app/camhost)
#   PEERS_RUNS: repetitions (3); PEERS_MODELS: names among "bunny torus torus-1m screw torus-4m";
#   PEERS_PROCESSORS ("1 8"); PEERS_CACHE: folder of the made models (build/peer-models);
#   PEERS_ONLY: blank-separated program names to run (camhost camhost-addin prusa-slicer slic3r cura-engine;
#   camhost-addin is the add-in road at the same settings, beside the direct road);
#   PEERS_SKIP: blank-separated PROGRAM:MODEL pairs left out (slic3r:torus-1m: minutes a run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
camhost=${1:-$root/build/release/platform/host/app/camhost}
# The build the program belongs to: its add-ins, ribbon and bead mesh.
build=$(cd "$(dirname "$camhost")/../../.." && pwd)
runs=${PEERS_RUNS:-3}
processor_counts=${PEERS_PROCESSORS:-1 8}
cache=${PEERS_CACHE:-$root/build/peer-models}
models=${PEERS_MODELS:-bunny torus torus-1m screw torus-4m}
params=$root/bench/peers-params.xml
[ -x "$camhost" ] || { echo "no camhost at $camhost (build it: ORVEX_TARGETS=camhost bash scripts/build.sh build/release Release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$cache"

model_file() {
    case $1 in
        bunny) echo "$root/bench/data/bunny.stl" ;;
        torus) echo "$root/bench/data/torus.stl" ;;
        torus-1m) [ -s "$cache/torus-1440x360.stl" ] || python3 "$root/bench/peer-models.py" torus 1440 360 "$cache/torus-1440x360.stl"
                  echo "$cache/torus-1440x360.stl" ;;
        torus-4m) [ -s "$cache/torus-2880x720.stl" ] || python3 "$root/bench/peer-models.py" torus 2880 720 "$cache/torus-2880x720.stl"
                  echo "$cache/torus-2880x720.stl" ;;
        screw) [ -s "$cache/screw-m3x10.stl" ] || python3 "$root/bench/peer-models.py" screw "$cache/screw-m3x10.stl"
               echo "$cache/screw-m3x10.stl" ;;
        *) echo "unknown model $1" >&2; exit 2 ;;
    esac
}

cpus() {
    python3 -c "import os,sys; print(','.join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))" "$1"
}

# The Cura engine reads every setting from a machine definition; Debian's cura package ships them.
cura_definitions=""
# Without the cura package (and the graphical stack it needs), its files unpacked into PEERS_CACHE serve:
#   (cd build/peer-models && apt-get download cura && dpkg -x cura_*.deb cura)
for d in ${CURA_DEFINITIONS:-} /usr/share/cura/resources/definitions "$cache/cura/usr/share/cura/resources/definitions"; do
    [ -f "$d/fdmprinter.def.json" ] && { cura_definitions=$d; break; }
done
programs=()
for program in ${PEERS_ONLY:-camhost camhost-addin prusa-slicer slic3r cura-engine}; do
    case $program in
        camhost) programs+=(camhost) ;;
        camhost-addin) [ -f "$build/lib/Orvex/mesh.stl" ] && [ -f "$build/lib/DravinQUOR.so" ] && programs+=(camhost-addin) ;;
        prusa-slicer|slic3r) command -v "$program" >/dev/null 2>&1 && programs+=("$program") ;;
        cura-engine) command -v CuraEngine >/dev/null 2>&1 && [ -n "$cura_definitions" ] && programs+=(cura-engine) ;;
    esac
done

# The command line of one program on one model into one output, on p processors, into CMD.
command_of() {
    local program=$1 model=$2 out=$3 p=$4
    local common=(--layer-height 0.2 --first-layer-height 0.2 --nozzle-diameter 0.4 --extrusion-width 0.45
                  --perimeters 1 --top-solid-layers 0 --bottom-solid-layers 0 --fill-density 100%
                  --fill-pattern rectilinear --skirts 0 --filament-diameter 1.75)
    case $program in
        camhost) CMD=("$camhost" --params "$params" --data-folder "$out" "$model") ;;
        # The road through the large-format add-in, as the main job takes it, at the same settings.
        camhost-addin) bash "$root/scripts/install-data-folder.sh" "$build" "$out"
            CMD=("$camhost" --data-folder "$out" -c "load DravinQUOR" -c "import-stl $model" -c "select all"
                 -c "press 1" -c "run QUORPSliceCreate" -c "params 1 $params" -c "regen 1"
                 -c "export-nci 1 $out/Toolpath.nci.txt") ;;
        prusa-slicer) CMD=(prusa-slicer --export-gcode "${common[@]}" --solid-infill-below-area 0 --output "$out.gcode" "$model") ;;
        slic3r) CMD=(slic3r "${common[@]}" --solid-infill-below-area 0 --threads "$p" --output "$out.gcode" "$model") ;;
        cura-engine)
            # The engine takes no formulas of the definitions: every width, the line distance and the layer
            # thickness of the fill are given, and given again for extruder 0, whose own values come first.
            local settings=() s
            for s in layer_height=0.2 layer_height_0=0.2 machine_nozzle_size=0.4 line_width=0.45 \
                     wall_line_width=0.45 wall_line_width_0=0.45 wall_line_width_x=0.45 infill_line_width=0.45 \
                     skin_line_width=0.45 initial_layer_line_width_factor=100 wall_line_count=1 \
                     wall_thickness=0.45 top_layers=0 bottom_layers=0 initial_bottom_layers=0 \
                     top_bottom_thickness=0 infill_sparse_density=100 infill_line_distance=0.45 \
                     infill_pattern=lines infill_sparse_thickness=0.2 adhesion_type=none material_diameter=1.75 \
                     "machine_gcode_flavor=RepRap (Marlin/Sprinter)" machine_width=400 machine_depth=400 \
                     machine_height=400 center_object=true support_enable=false; do
                settings+=(-s "$s")
            done
            CMD=(CuraEngine slice -j "$cura_definitions/fdmprinter.def.json" "${settings[@]}" -e0 "${settings[@]}"
                 -l "$model" -o "$out.gcode") ;;
    esac
}

# Runs a program with its output into a file and writes "wall peak_kb": the wall from the monotonic clock (a
# run on the ring torus is tens of milliseconds, which /usr/bin/time's hundredths of a second cannot tell
# apart), the peak resident size from wait4. A small program of its own starts each run: the peak of the
# process an exec replaces is carried into the program, and from Python every run's peak was at least its 13 MB.
# Built as the build builds it (static), the form its test holds to.
timer=$work/timed-run
cc -O2 -static -o "$timer" "$root/bench/timed-run.c" || { echo "cannot build bench/timed-run.c (a C compiler is needed)" >&2; exit 2; }

# One run: "wall peak work" (peak in kB: the table gives tenths of MB and its ratios are of kB; work: camhost's
# deposited length over the least bead, a peer's extruded volume over the part's), or "- - -" when it failed.
run_one() {
    local program=$1 model=$2 p=$3 volume=$4 out="$work/out-$RANDOM"
    rm -rf "$out" "$out.gcode"; mkdir -p "$out"
    command_of "$program" "$model" "$out" "$p"
    local timing="$work/time" log="$work/log"
    if ! taskset -c "$(cpus "$p")" "$timer" "$timing" "$log" "${CMD[@]}"; then
        echo "- - -"; rm -rf "$out" "$out.gcode"; return
    fi
    read -r wall peak_kb <"$timing"
    local work_ratio
    if [ "$program" = camhost ] || [ "$program" = camhost-addin ]; then
        work_ratio=$(python3 -c '
import re, sys
m = re.search(r"Bead length: ([0-9.]+) mm", open(sys.argv[1], errors="replace").read())
print("%.3f" % (float(m.group(1)) / (float(sys.argv[2]) / (0.2 * 0.45))) if m else "-")' "$log" "$volume")
    else
        work_ratio=$(python3 - "$out.gcode" "$volume" <<'PY'
import math, sys
e = total = 0.0
relative = False
for line in open(sys.argv[1], errors="replace"):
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
        for w in words[1:]:
            if w[0] == "E":
                v = float(w[1:])
                total += v if relative else v - e
                e = e + v if relative else v
print("%.3f" % (total * math.pi * 0.875 ** 2 / float(sys.argv[2])))
PY
)
    fi
    rm -rf "$out" "$out.gcode"
    echo "$wall $peak_kb $work_ratio"
}

median() { python3 -c 'import statistics,sys; v=[float(x) for x in sys.argv[1:] if x != "-"]; print("%.3f" % statistics.median(v) if v else "-")' "$@"; }

echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); programs: ${programs[*]}; $runs runs each, alternating"
echo
echo "| model | processors | camhost wall | best peer wall | camhost / best | camhost peak | leanest peer peak | peak ratio | camhost length / least bead | peers' volume / part's | add-in road / direct: wall, peak | all walls (s) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for name in $models; do
    model=$(model_file "$name")
    volume=$(python3 "$root/bench/peer-models.py" volume "$model")
    for p in $processor_counts; do
        declare -A walls=() peaks=() works=()
        for r in $(seq "$runs"); do
            for program in "${programs[@]}"; do
                if [ "$name" = torus-4m ] && [ "${program#camhost}" = "$program" ] && [ -z "${PEERS_BIG_PEERS:-}" ]; then
                    continue
                fi
                case " ${PEERS_SKIP:-} " in *" $program:$name "*) continue ;; esac
                read -r w m k <<<"$(run_one "$program" "$model" "$p" "$volume")"
                walls[$program]="${walls[$program]:-} $w"; peaks[$program]="${peaks[$program]:-} $m"
                works[$program]="${works[$program]:-} $k"
            done
        done
        python3 - "$name" "$p" "${programs[@]}" <<PY
import statistics, sys
name, p, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
walls = {$(for k in "${!walls[@]}"; do printf '"%s": "%s", ' "$k" "${walls[$k]}"; done)}
peaks = {$(for k in "${!peaks[@]}"; do printf '"%s": "%s", ' "$k" "${peaks[$k]}"; done)}
works = {$(for k in "${!works[@]}"; do printf '"%s": "%s", ' "$k" "${works[$k]}"; done)}
def med(text):
    v = [float(x) for x in text.split() if x != "-"]
    return statistics.median(v) if v else None
wall = {k: med(v) for k, v in walls.items()}
peak = {k: med(v) for k, v in peaks.items()}
work = {k: med(v) for k, v in works.items()}
peers = [k for k in wall if not k.startswith("camhost") and wall[k] is not None]
best = min(peers, key=lambda k: wall[k]) if peers else None
lean = min(peers, key=lambda k: peak[k]) if peers else None
cw, cm = wall.get("camhost"), peak.get("camhost")
f = lambda v, fmt: fmt % v if v is not None else "-"
ratio = lambda a, b: "%.2f" % (a / b) if a is not None and b else "-"
addin = "%s, %s" % (ratio(wall.get("camhost-addin"), cw), ratio(peak.get("camhost-addin"), cm)) if wall.get("camhost-addin") else "-"
print("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
    name, p, f(cw, "%.3f s"), ("%.3f s (%s)" % (wall[best], best)) if best else "-",
    ratio(cw, wall[best] if best else None), f(cm / 1024 if cm else None, "%.1f MB"),
    ("%.1f MB (%s)" % (peak[lean] / 1024, lean)) if lean else "-", ratio(cm, peak[lean] if lean else None),
    f(work.get("camhost"), "%.3f"),
    ", ".join("%s %.3f" % (k, work[k]) for k in peers if work.get(k) is not None) or "-", addin,
    ", ".join("%s %.3f" % (k, wall[k]) for k in wall if wall[k] is not None)))
PY
        unset walls peaks works
    done
done
