#!/usr/bin/env bash
# Connections and challenge logins of the legacy engine's commands.
#
# Starts the emulated old controller (legacy-emulator --answer controller) on
# 127.0.0.1 and a free port (TOSKEL_LEGACY_PORT points toskel at it) with a
# table-mode state, then runs through "toskel -r":
# "getconfig -g GROUP" for every table-mode group, "getconfig -f FILE",
# "config -f FILE" of that unedited export, and "getsysinfo". Per command it
# prints the exit status, the wall time, and from the emulator's journal the
# TCP connections (probes included) and the challenge logins; each login costs
# a full exchange on a real controller.
# Run on demand:
#   bench/legacy_roundtrips.sh build-dir
# QEL_BENCH_KEEP=1 keeps the temporary directory (state, journal, export).
set -u

[ $# -ge 1 ] || { echo "Usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || { echo "no such build directory: $1" >&2; exit 2; }
toskel="$build/bin/toskel"
emu="$build/bin/legacy-emulator"
for p in "$toskel" "$emu"; do
    [ -x "$p" ] || { echo "missing program: $p (build it first)" >&2; exit 2; }
done
address=127.0.0.1
password=bench-pw1

work=$(mktemp -d /tmp/legacy-bench-XXXXXX) || exit 1
cleanup() {
    [ -n "${emu_pid:-}" ] && kill "$emu_pid" 2>/dev/null && wait "$emu_pid" 2>/dev/null
    if [ "${QEL_BENCH_KEEP:-0}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
export TOSKEL_PID_FILE="$work/toskel.pid" QEL_EMULATOR_STATE="$work/local"

# The state: generation TIRN 3, the info and LAN groups, two users, the other
# entries of the indexed groups unused.
{
    printf 'user\troot\t%s\nobj\t1/2/0\t3\n' "$password"
    i=1; for v in 0x1f 3 prod desc 3.20 myqel pcm x x x x x x misc; do
        [ $i -ne 2 ] && printf 'obj\t1/%d/0\t%s\n' $i "$v"; i=$((i + 1)); done
    i=1; for v in 0x3 1 10.0.0.5 255.255.255.0 10.0.0.1 0; do printf 'obj\t4/%d/0\t%s\n' $i "$v"; i=$((i + 1)); done
    for e in $(seq 1 16); do
        for g in 9 10 11; do printf 'obj\t%d/3/%d\t\n' $g $e; done
        if [ $e -le 2 ]; then
            for o in $(seq 1 31); do
                v=1; [ $o -eq 3 ] && v=user$e; [ $o -ge 28 ] && [ $o -le 30 ] && v=
                printf 'obj\t8/%d/%d\t%s\n' $o $e "$v"
            done
        else
            printf 'obj\t8/3/%d\t\n' $e
        fi
    done
    printf 'cmd\tgetsysinfo\t0\tQEL Information:\\nFirmware Version = 3.20\\n\n'
} > "$work/state"

"$emu" --listen "$address:0" --answer controller --state "$work/state" --log "$work/journal" > "$work/emu.out" 2>&1 &
emu_pid=$!
for _ in $(seq 100); do grep -q '^ready ' "$work/emu.out" 2>/dev/null && break; sleep 0.05; done
TOSKEL_LEGACY_PORT=$(sed -n 's/^ready \([0-9]*\)$/\1/p' "$work/emu.out")
[ -n "$TOSKEL_LEGACY_PORT" ] || { echo "the emulated controller did not start" >&2; exit 1; }
export TOSKEL_LEGACY_PORT

now_ns() { date +%s%N; }
printf '%-44s %6s %9s %11s %7s\n' command status seconds connections logins
run() {
    local before after start end status
    before=$(wc -l < "$work/journal" 2>/dev/null || echo 0)
    start=$(now_ns)
    (cd "$work" && "$toskel" -r "$address" -u root -p "$password" "$@" > /dev/null 2>&1)
    status=$?
    end=$(now_ns)
    after=$(wc -l < "$work/journal")
    local lines logins
    lines=$(tail -n +"$((before + 1))" "$work/journal")
    logins=$(printf '%s\n' "$lines" | grep -c ' login ')
    printf '%-44s %6d %9.3f %11d %7d\n' "$*" "$status" "$(echo "($end - $start) / 1000000000" | bc -l)" \
        "$((after - before))" "$logins"
}

for group in idQelInfo mngQelControl cfgMonitor cfgLanNetworking cfgCurrentLanNetworking cfgDialupNetworking \
             cfgRemoteHosts cfgSessionManagement cfgSerial cfgNetTuning cfgOobSnmp cfgQelTuning \
             ifcQelManagedNodeOs cfgQelSecurity; do
    run getconfig -g "$group"
done
for index in 1 2; do
    for group in cfgUserAdmin cfgTraps cfgDemandDial cfgDialinUsers; do
        run getconfig -g "$group" -i "$index"
    done
done
run getconfig -f out.ini
run config -f out.ini
run getsysinfo
