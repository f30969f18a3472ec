#!/usr/bin/env bash
# Time of "toskel getsel" by the size of the System Event Log.
#
# For each size, a fresh emulated controller gets the sample repository of
# "qel-emulator seed" (30 SDRs) and that many SEL records (the sample events,
# repeated, each decoded with a walk over the repository); then one whole
# "toskel getsel" runs, and its wall time and records per second are printed.
# Run on demand (as root, as toskel requires):
#   bench/getsel_scaling.sh BUILD_DIR [SIZE...]      (default sizes: 10 100 1000 4000)
# QEL_BENCH_KEEP=1 keeps the temporary directory and prints its path.
set -u

. "$(dirname "$0")/bench_common.sh"
bench_start "[SIZE...]" "$@"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100 1000 4000)
for n in "${sizes[@]}"; do
    case "$n" in
    '' | *[!0-9]*) echo "not a size: $n" >&2; exit 2 ;;
    esac
    [ "$n" -ge 1 ] && [ "$n" -le 65000 ] || { echo "a size runs from 1 to 65000: $n" >&2; exit 2; }
done

bench_workdir qel-getsel

now_ns() { date +%s%N; }

printf '%8s %10s %12s %6s\n' records seconds records/s exit
for n in "${sizes[@]}"; do
    export QEL_EMULATOR_STATE="$work/state.$n"
    "$emu" seed >/dev/null || { echo "cannot prepare the emulated controller" >&2; exit 1; }
    mapfile -t sample < <("$emu" sel list)
    "$emu" sel clear || exit 1
    # The state file is "key = value" lines: the records are written in one go
    # (record IDs from 1), not with one tool run each.
    awk -v n="$n" -v list="${sample[*]}" '
        BEGIN {
            m = split(list, rec, " ")
            for (i = 1; i <= n; ++i) {
                r = rec[(i - 1) % m + 1]
                printf "sel.%05d = %02x%02x%s\n", i, i % 256, int(i / 256), substr(r, 5)
            }
            printf "sel.nextid = %d\n", n + 1
        }' >>"$QEL_EMULATOR_STATE/state.add"
    grep -v '^sel\.nextid ' "$QEL_EMULATOR_STATE/state" >"$QEL_EMULATOR_STATE/state.new"
    cat "$QEL_EMULATOR_STATE/state.add" >>"$QEL_EMULATOR_STATE/state.new"
    mv "$QEL_EMULATOR_STATE/state.new" "$QEL_EMULATOR_STATE/state"
    rm -f "$QEL_EMULATOR_STATE/state.add"
    got=$("$emu" sel list | wc -l)
    [ "$got" = "$n" ] || { echo "seeded $got records instead of $n" >&2; exit 1; }

    start=$(now_ns)
    "$toskel" getsel >"$work/out.$n" 2>"$work/err.$n"
    rc=$?
    end=$(now_ns)
    shown=$(grep -c '^Record: ' "$work/out.$n")
    [ "$shown" = "$n" ] || echo "getsel over $n records listed $shown (exit $rc)" >&2
    awk -v n="$n" -v ns=$((end - start)) -v rc="$rc" \
        'BEGIN { s = ns / 1e9; printf "%8d %10.3f %12.0f %6d\n", n, s, (s > 0 ? n / s : 0), rc }'
done
