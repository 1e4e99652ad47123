# Sourced by the scripts that set camhost's two roads beside prusa-slicer on one mesh (broken-meshes.sh,
# wall-widths.sh), after they set `root`, `camhost`, `build` (camhost's build folder) and `params`.
# slicer_run PROGRAM MODEL OUT LOG: one run of camhost (direct road), camhost-addin or prusa-slicer at layer
# 0.2 and bead 0.45 into the folder OUT (prusa-slicer's G-code is OUT.gcode), its output in LOG; answers the
# program's exit status.
slicer_run() {
    local program=$1 model=$2 out=$3 log=$4
    case $program in
        camhost) "$camhost" --params "$params" --data-folder "$out" "$model" >"$log" 2>&1 ;;
        camhost-addin)
            bash "$root/scripts/install-data-folder.sh" "$build" "$out" >/dev/null
            "$camhost" --data-folder "$out" -c "load DravinQUOR" -c "import-stl $model" -c "select all" \
                -c "press 1" -c "run QUORPSliceCreate" -c "params 1 $params" -c "regen 1" >"$log" 2>&1 ;;
        prusa-slicer)
            prusa-slicer --export-gcode --layer-height 0.2 --first-layer-height 0.2 --nozzle-diameter 0.4 \
                --extrusion-width 0.45 --perimeters 1 --top-solid-layers 0 --bottom-solid-layers 0 \
                --fill-density 100% --fill-pattern rectilinear --skirts 0 --filament-diameter 1.75 \
                --solid-infill-below-area 0 --output "$out.gcode" "$model" >"$log" 2>&1 ;;
    esac
}
