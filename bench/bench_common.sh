# Shared start of the toskel benchmarks (sourced): checks the build folder
# given first and the programs in it, and root.  Sets $build, $toskel, $emu.
# The caller's usage text follows "Usage: $0 BUILD_DIR " (e.g. "[GROUP...]").
bench_start() {
    local more=$1
    shift
    [ $# -ge 1 ] || { echo "Usage: $0 BUILD_DIR $more" >&2; exit 2; }
    build=$(cd "$1" 2>/dev/null && pwd) || { echo "no such build directory: $1" >&2; exit 2; }
    toskel="$build/bin/toskel"
    emu="$build/bin/qel-emulator"
    local p
    for p in "$toskel" "$emu"; do
        [ -x "$p" ] || { echo "missing program: $p (build it first)" >&2; exit 2; }
    done
    if [ "$(id -u)" != 0 ]; then
        echo "toskel needs root: run this script as root" >&2
        exit 2
    fi
}

# A private work folder in $work (prefix $1), removed at the end unless
# QEL_BENCH_KEEP=1 (then its path is printed); the pid file lives in it.
bench_workdir() {
    work=$(mktemp -d "/tmp/$1-XXXXXX") || exit 1
    trap bench_cleanup EXIT
    export TOSKEL_PID_FILE="$work/toskel.pid"
}
bench_cleanup() {
    if [ "${QEL_BENCH_KEEP:-0}" = 1 ]; then
        echo "kept: $work" >&2
    else
        rm -rf "$work"
    fi
}

# Shared start of the legacy engine's benchmarks (sourced), called as
# bench_legacy_start PREFIX "MORE PROGRAMS" "$@": the build folder given
# first ($build) with toskel, legacy-emulator ($toskel, $emu) and the more
# programs in it; a private work folder $work (prefix PREFIX) whose
# background peers, listed in $pids, are stopped at the end, when the folder
# goes too unless QEL_BENCH_KEEP=1.
bench_legacy_start() {
    local prefix=$1 more=$2
    shift 2
    [ $# -ge 1 ] || { echo "Usage: $0 BUILD_DIR" >&2; exit 2; }
    build=$(cd "$1" 2>/dev/null && pwd) || { echo "no such build directory: $1" >&2; exit 2; }
    toskel="$build/bin/toskel"
    emu="$build/bin/legacy-emulator"
    local p
    for p in toskel legacy-emulator $more; do
        [ -x "$build/bin/$p" ] || { echo "missing program: $build/bin/$p (build it first)" >&2; exit 2; }
    done
    work=$(mktemp -d "/tmp/$prefix-XXXXXX") || exit 1
    pids=()
    trap bench_legacy_cleanup EXIT
}
bench_legacy_cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    bench_cleanup
}
