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

# The test certificates ($work/certs) and the controller state ($work/state:
# the account root with $password, the generation object and the getgmt
# answer) of bench_legacy_https_case.
bench_legacy_https_setup() {
    "$here/../emulator/webserver/make-test-certs.sh" "$work/certs" > /dev/null 2>&1 ||
        { echo "cannot make the test certificates" >&2; exit 1; }
    printf 'user\troot\t%s\nobj\t1/2/0\t5\ncmd\tgetgmt\t0\tThu Dec 27 08:00:00 2026\\n\n' "$password" > "$work/state"
}

# One run of "toskel -r ADDR:PORT -u root -p $password getqeltime" against an
# emulated old controller reached over HTTPS, in folder $1 (made here): the
# HTTPS face of legacy-emulator on 127.0.0.1 and free ports (TOSKEL_LEGACY_PORT
# naming its probe), the certificates made in $work/certs, the state file
# $work/state, and the --fault switches given after the folder. The words of
# ${bench_wrap[@]} (empty by default) go before toskel. Sets case_status (the
# exit status, or "failed" when the controller did not start) and
# case_seconds; the controller's journal is $1/journal.
bench_legacy_https_case() {
    local dir=$1
    shift
    local faults=() fault
    for fault in "$@"; do faults+=(--fault "$fault"); done
    mkdir -p "$dir"
    cp "$work/state" "$dir/state"
    "$emu" --https 127.0.0.1:0 --probe-port 0 --cert "$work/certs/server.pem" --key "$work/certs/server.key" \
        --state "$dir/state" --journal "$dir/journal" "${faults[@]}" > "$dir/emu.out" 2>&1 &
    local emu_pid=$!
    for _ in $(seq 100); do grep -q '^ready ' "$dir/emu.out" 2>/dev/null && break; sleep 0.05; done
    local https probe
    read -r https probe < <(sed -n 's/^ready //p' "$dir/emu.out")
    case_status=failed
    case_seconds=0
    if [ -z "${probe:-}" ]; then
        echo "$dir: the emulated controller did not start" >&2
        kill "$emu_pid" 2>/dev/null
        return
    fi
    local start end
    start=$(date +%s%N)
    (cd "$dir" && SSL_CERT_FILE="$work/certs/ca.pem" QEL_EMULATOR_STATE="$dir/local" \
        TOSKEL_PID_FILE="$dir/toskel.pid" TOSKEL_LEGACY_PORT="$probe" \
        ${bench_wrap[@]+"${bench_wrap[@]}"} "$toskel" -r "127.0.0.1:$https" -u root -p "$password" getqeltime \
        > "$dir/out" 2>&1)
    case_status=$?
    end=$(date +%s%N)
    case_seconds=$(echo "($end - $start) / 1000000000" | bc -l)
    echo "$https" > "$dir/https-port"
    kill "$emu_pid" 2>/dev/null
    wait "$emu_pid" 2>/dev/null
}
