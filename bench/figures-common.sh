# Sourced by the figures scripts after they set `root` and `dir`: builds CamHostBench in Release into `dir`
# (unless FIGURES_SKIP_BUILD is set), sets `bench` to it and defines `cpus`.
if [ -z "${FIGURES_SKIP_BUILD:-}" ]; then
    ORVEX_TARGETS=CamHostBench bash "$root/scripts/build.sh" "$dir" Release -DORVEX_WERROR=OFF \
        -DORVEX_BENCHMARKS=ON >/dev/null
fi
bench="$dir/bench/CamHostBench"
# The first n processors this shell may use, as a taskset list.
cpus() {
    python3 -c "import os,sys; print(','.join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))" "$1"
}
