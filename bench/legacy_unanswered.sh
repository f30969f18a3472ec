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

"$here/../emulator/webserver/make-test-certs.sh" "$work/certs" > /dev/null 2>&1 ||
    { echo "cannot make the test certificates" >&2; exit 1; }
printf 'user\troot\t%s\nobj\t1/2/0\t5\ncmd\tgetgmt\t0\tThu Dec 27 08:00:00 2026\\n\n' "$password" > "$work/state"

# One case: its name, the requests whose answers are held, and what to count
# in the journal.
run_case() {
    local name=$1 hold=$2 counted=$3 dir="$work/$1"
    mkdir -p "$dir"
    cp "$work/state" "$dir/state"
    "$emu" --https 127.0.0.1:0 --probe-port 0 --cert "$work/certs/server.pem" --key "$work/certs/server.key" \
        --state "$dir/state" --journal "$dir/journal" --fault "hold=$hold" --fault hold-ms=600000 \
        > "$dir/emu.out" 2>&1 &
    local emu_pid=$!
    for _ in $(seq 100); do grep -q '^ready ' "$dir/emu.out" 2>/dev/null && break; sleep 0.05; done
    local https probe
    read -r https probe < <(sed -n 's/^ready //p' "$dir/emu.out")
    [ -n "${probe:-}" ] || { echo "$name: the emulated controller did not start" >&2; kill "$emu_pid"; return; }
    local start end status
    start=$(date +%s%N)
    (cd "$dir" && SSL_CERT_FILE="$work/certs/ca.pem" QEL_EMULATOR_STATE="$dir/local" \
        TOSKEL_PID_FILE="$dir/toskel.pid" TOSKEL_LEGACY_PORT="$probe" \
        "$toskel" -r "127.0.0.1:$https" -u root -p "$password" getqeltime > "$dir/out" 2>&1)
    status=$?
    end=$(date +%s%N)
    kill "$emu_pid" 2>/dev/null
    wait "$emu_pid" 2>/dev/null
    printf '%-36s %6d %9.1f %9d\n' "$name" "$status" "$(echo "($end - $start) / 1000000000" | bc -l)" \
        "$(grep -c "$counted" "$dir/journal")" > "$dir/row"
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
