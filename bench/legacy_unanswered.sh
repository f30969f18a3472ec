#!/usr/bin/env bash
# How long a legacy controller reached over HTTPS holds a run when it takes a
# request and never answers it: the login; "getqeltime" (its "getgmt") with
# the logout answered; and "getqeltime" with the logout unanswered too.
#
# Each case runs against an emulated old controller of its own (the HTTPS
# face of legacy-emulator on 127.0.0.1 and free ports, TOSKEL_LEGACY_PORT
# naming its probe), which completes the handshake, takes the request and
# holds its answer back far longer than toskel waits. The three cases run
# side by side, in real time (about two minutes in all). Per case it prints
# the exit status, the wall time, and how often the unanswered request
# reached the controller (once: an answer later than its deadline is a
# failure, never a second request).
# Run on demand:
#   bench/legacy_unanswered.sh build-dir
# QEL_BENCH_KEEP=1 keeps the temporary directory.
set -u

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_common.sh"
bench_legacy_start legacy-unanswered "" "$@"
password=bench-pw1

bench_legacy_https_setup

# One case: its name, the requests whose answers are held, and what to count
# in the journal.
run_case() {
    local name=$1 hold=$2 counted=$3 dir="$work/$1"
    bench_legacy_https_case "$dir" "hold=$hold" hold-ms=600000
    printf '%-36s %6s %9.1f %9d\n' "$name" "$case_status" "$case_seconds" \
        "$(grep -c "$counted" "$dir/journal" 2>/dev/null)" > "$dir/row"
}

run_case login-unanswered login 'login user=' &
pids+=($!)
run_case getqeltime-unanswered getgmt '^bin getgmt' &
pids+=($!)
run_case getqeltime-and-logout-unanswered getgmt,logout '^bin getgmt' &
pids+=($!)
wait "${pids[@]}"
pids=()

printf '%-36s %6s %9s %9s\n' case status seconds requests
for name in login-unanswered getqeltime-unanswered getqeltime-and-logout-unanswered; do
    cat "$work/$name/row" 2>/dev/null || printf '%-36s %6s\n' "$name" failed
done
