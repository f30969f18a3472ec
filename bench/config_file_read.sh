#!/usr/bin/env bash
# Time of reading a large configuration file with "toskel config -f".
#
# Writes files of one [cfgUserAdmin] section with N key lines (no index key,
# so the command stops right after reading with "must be specified") and
# prints per size the exit status and the wall time.  Reading is linear when
# the time grows in proportion to N (about twice the time for twice the keys).
# Run on demand (as root, as toskel requires):
#   bench/config_file_read.sh build-dir [N...]        (default 50000 100000 200000 400000)
set -u

. "$(dirname "$0")/bench_common.sh"
bench_start "[N...]" "$@"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50000 100000 200000 400000)

bench_workdir qel-bench
export QEL_EMULATOR_STATE="$work/state"
"$emu" reset >/dev/null || { echo "cannot prepare the emulated controller" >&2; exit 1; }

printf '%10s %4s %8s\n' keys exit ms
for n in "${sizes[@]}"; do
    file="$work/keys.ini"
    { echo '[cfgUserAdmin]'; yes 'cfgUserAdminEnable=1' | head -n "$n"; } >"$file"
    t0=$(date +%s%N)
    "$toskel" config -f "$file" >/dev/null 2>&1
    rc=$?
    t1=$(date +%s%N)
    printf '%10d %4d %8d\n' "$n" "$rc" $(((t1 - t0) / 1000000))
done
