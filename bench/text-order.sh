#!/usr/bin/env bash
# Writes cmake/TextOrder.txt: the functions of the project's libraries, add-ins and programs that the roads users
# take run, hottest first. The linker lays these out first in each library's code (cmake/Orvex.cmake), so a run
# maps the pages of the code it runs rather than of every part of the library it touches once: the kernel maps a
# library's code in 64 kB windows around each first touch, and with the functions in source order nearly every
# window of every library was mapped, about 2.5 MB more than the code run.
# The runs, each under callgrind (valgrind) with a Release build: the direct road on the ring torus and on the
# bundled bunny at the comparison's settings (bench/peers-params.xml), the add-in road at the same settings on
# the ring torus, and the main job (data/main-job.camhost). A function renamed since is only left where the
# source put it; run this again after large changes and commit the list.
# usage: bench/text-order.sh [build folder]   (default build/release; built first with scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd -P)
camhost=$build/platform/host/app/camhost-main
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
[ -x "$camhost" ] || { echo "no program at $camhost (build it: bash scripts/build.sh build/release Release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
params=$root/bench/peers-params.xml

# camhost-main directly, not through the launcher, so that only the program is profiled. A cache setting in its
# environment keeps it from starting itself again to set one (which valgrind would not follow); callgrind's own
# allocator takes no setting, so the value is that of a one-processor run.
profile() {
    local name=$1; shift
    mkdir -p "$work/$name"
    GLIBC_TUNABLES=glibc.malloc.tcache_count=1000 valgrind --tool=callgrind --demangle=no --dump-instr=no --compress-strings=no --compress-pos=no \
        --callgrind-out-file="$work/$name.callgrind" "$camhost" "$@" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; echo "the $name run failed" >&2; exit 1; }
}
profile 1-torus --params "$params" --data-folder "$work/1-torus" "$root/bench/data/torus.stl"
profile 2-bunny --params "$params" --data-folder "$work/2-bunny" "$root/bench/data/bunny.stl"
bash "$root/scripts/install-data-folder.sh" "$build" "$work/3-addin" >/dev/null
profile 3-addin --data-folder "$work/3-addin" -c "load DravinQUOR" -c "import-stl $root/bench/data/torus.stl" \
    -c "select all" -c "press 1" -c "run QUORPSliceCreate" -c "params 1 $params" -c "regen 1" \
    -c "export-nci 1 $work/3-addin/Toolpath.nci.txt"
bash "$root/scripts/install-data-folder.sh" "$build" "$work/4-main-job" >/dev/null
(cd "$root" && profile 4-main-job --data-folder "$work/4-main-job" -c "load DravinQUOR" \
    -c "import-stl data/models/bunny.stl" -c "select all" -c "press 1" -c "run QUORPSliceCreate" -c "regen 1" \
    -c "export-nci 1 $work/4-main-job/Toolpath.nci.txt")

python3 - "$build" "$root/cmake/TextOrder.txt" "$work"/*.callgrind <<'PY'
import collections, re, sys
build, target, files = sys.argv[1], sys.argv[2], sys.argv[3:]
cost = collections.Counter()
runs = collections.defaultdict(set)
for run, path in enumerate(files):
    obj = name = None
    after_call = False
    for line in open(path, errors="replace"):
        if line.startswith("ob="):
            obj = line[3:].strip()
        elif line.startswith("fn="):
            # Recursion levels are told apart as name'2, name'3...: one function.
            name = re.sub(r"'[0-9]+$", "", line[3:].strip())
            # The project's own objects only, and functions with a name (callgrind gives the rest as addresses).
            if not (obj and obj.startswith(build + "/") and not name.startswith("0x")):
                name = None
            else:
                runs[name].add(run)
        elif line.startswith("calls="):
            after_call = True
        elif line[:1].isdigit() or line[:1] in "+-*":
            # The line after calls= is the call's inclusive cost, not the function's own.
            if not after_call and name is not None:
                parts = line.split()
                if len(parts) >= 2 and parts[1].isdigit():
                    cost[name] += int(parts[1])
            after_call = False
# The runs in the order of their weight (the file names' numbers): the code of the first run comes first, all of
# it together; within it the code the second run takes too, and so on, so that each run's code lies in few
# stretches; within one set of runs, the hottest first.
weight = lambda n: sum(1 << (len(files) - 1 - run) for run in runs[n])
order = sorted(runs, key=lambda n: (-weight(n), -cost[n], n))
with open(target, "w") as out:
    out.write("# Written by bench/text-order.sh: the functions laid out first (cmake/Orvex.cmake).\n")
    # The C runtime's start and exit code of every library and program, which callgrind gives no name: each
    # names its object's whole code section, laid out otherwise after all the listed code.
    for name in ("_start", "deregister_tm_clones", "register_tm_clones", "__do_global_dtors_aux", "frame_dummy"):
        out.write(name + "\n")
    for name in order:
        out.write(name + "\n")
print("%s: %d functions" % (target, len(order)))
PY
