#!/usr/bin/env bash
# What a run costs when a legacy controller reached over HTTPS loses the
# connection that carries a command and its web server then restarts or
# hangs: "getqeltime", whose "getgmt" the controller carries out and whose
# connection it closes before the answer, after which its web server refuses
# connections for 2 s, for 10 s or for good, takes connections and never
# sends a handshake byte, or trickles the handshake.
#
# Each case runs against an emulated old controller of its own (the HTTPS
# face of legacy-emulator on 127.0.0.1 and free ports, TOSKEL_LEGACY_PORT
# naming its probe), side by side, in real time (about a minute in all). Per
# case it prints the exit status, the wall time, the connects toskel tried
# to the HTTPS port (counted with strace when it is installed, else "-"),
# the connections the controller took, how often getgmt reached it, and
# whether the logout arrived.
# Run on demand:
#   bench/legacy_lost.sh build-dir
# QEL_BENCH_KEEP=1 keeps the temporary directory.
set -u

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_common.sh"
bench_legacy_start legacy-lost "" "$@"
password=bench-pw1
bench_legacy_https_setup

# One case: its name and the switches of its web server after the close.
run_case() {
    local name=$1 dir="$work/$1"
    shift
    bench_wrap=()
    if command -v strace > /dev/null 2>&1; then
        bench_wrap=(strace -f -qq -e trace=connect -o "$dir/connects")
    fi
    mkdir -p "$dir"
    bench_legacy_https_case "$dir" down=getgmt "$@"
    local connects=- logout=no
    if [ -f "$dir/connects" ]; then
        connects=$(grep -c "htons($(cat "$dir/https-port" 2>/dev/null))" "$dir/connects")
    fi
    grep -q '^logout' "$dir/journal" 2>/dev/null && logout=yes
    printf '%-22s %6s %9.1f %9s %12d %7d %7s\n' "$name" "$case_status" "$case_seconds" "$connects" \
        "$(grep -c '^connection ' "$dir/journal" 2>/dev/null)" "$(grep -c '^bin getgmt' "$dir/journal" 2>/dev/null)" \
        "$logout" > "$dir/row"
}

cases=(back-after-2s back-after-10s gone-for-good stalling trickling)
run_case back-after-2s down-ms=2000 &
pids+=($!)
run_case back-after-10s down-ms=10000 &
pids+=($!)
run_case gone-for-good &
pids+=($!)
run_case stalling down-mode=silent &
pids+=($!)
run_case trickling down-mode=trickle &
pids+=($!)
wait "${pids[@]}"
pids=()

printf '%-22s %6s %9s %9s %12s %7s %7s\n' case status seconds connects connections getgmt logout
for name in "${cases[@]}"; do
    cat "$work/$name/row" 2>/dev/null || printf '%-22s %6s\n' "$name" failed
done
