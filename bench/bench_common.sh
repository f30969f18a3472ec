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
