#!/usr/bin/env bash
# Controller round trips of the configuration commands.
#
# Runs "toskel getconfig -g GROUP" for every configuration group, the SD-card
# partition commands "mirrinpartition list" and "mirrinpartition status -a",
# one whole "toskel getconfig -f FILE" and one "toskel getsysinfo" (every
# section) against a fresh emulated controller whose SD card holds 16
# partitions, and prints per
# command its exit status, wall time and the controller requests it made, as
# the emulator's request journal records them:
#   detect   readiness-gate detection (slave address and the reading of
#            sensor 0x70)
#   ext      extended-configuration read requests (header and 16-byte chunks)
#   groups   settings groups read (distinct token/index pairs)
#   reread   header requests beyond the first of the same token/index: a
#            group read more than once in one run (its cache should prevent it)
#   other    every other controller request
#   total    all requests
# Run on demand (as root, as toskel requires):
#   bench/config_roundtrips.sh build-dir [GROUP...]
# With GROUP arguments only those groups are measured. QEL_BENCH_KEEP=1 keeps
# the temporary directory (state, journals, export file) and prints its path;
# QEL_BENCH_DETAIL=1 adds, per command, the requests counted by entry point.
set -u

. "$(dirname "$0")/bench_common.sh"
bench_start "[GROUP...]" "$@"
shift

bench_workdir qel-bench
export QEL_EMULATOR_STATE="$work/state"
"$emu" reset >/dev/null || { echo "cannot prepare the emulated controller" >&2; exit 1; }
# the SD card holds all 16 partitions (64 MB each)
for n in $(seq 1 16); do
    "$emu" sd partition "$n" "PART$n" 64 >/dev/null || { echo "cannot prepare the SD card" >&2; exit 1; }
done

now_ns() { date +%s%N; }

# Counts the requests of the toskel runs in a journal file; prints
# "detect ext groups reread other total".
count_journal() {
    awk '
        /^# run / { mine = ($0 ~ /program=toskel/); next }
        !mine || NF == 0 { next }
        {
            total++
            if ($1 == "QZHIPMGetBMCSlaveAddress" || ($1 == "QZHIPMGetSensorReading" && $0 ~ / sensor=0x70 /)) {
                detect++
            } else if ($1 == "QZHIPMGetQELExtendedConfigParameter") {
                ext++
                tok = ""; idx = ""; off = ""
                for (i = 2; i <= NF; i++) {
                    if ($i ~ /^token=/) tok = substr($i, 7)
                    else if ($i ~ /^index=/) idx = substr($i, 7)
                    else if ($i ~ /^offset=/) off = substr($i, 8)
                }
                if (off == "0") {
                    key = tok "." idx
                    if (key in seen) reread++
                    else { seen[key] = 1; groups++ }
                }
            } else {
                other++
            }
        }
        END { printf "%d %d %d %d %d %d\n", detect, ext, groups, reread, other, total }
    ' "$1"
}

# measure LABEL ARGS...: one toskel run with a cleared journal; appends a row.
rows="$work/rows"
: >"$rows"
measure() {
    local label=$1
    shift
    "$emu" journal --clear >/dev/null
    local t0 t1 rc
    t0=$(now_ns)
    "$toskel" "$@" >"$work/out" 2>&1
    rc=$?
    t1=$(now_ns)
    "$emu" journal >"$work/journal"
    local counts
    counts=$(count_journal "$work/journal")
    printf '%s %d %d %s\n' "$label" "$rc" $(((t1 - t0) / 1000000)) "$counts" >>"$rows"
    if [ "${QEL_BENCH_DETAIL:-0}" = 1 ]; then
        {
            echo "$label:"
            awk '/^# run / { mine = ($0 ~ /program=toskel/); next } mine && NF { print $1 }' "$work/journal" |
                sort | uniq -c | sort -rn | sed 's/^/    /'
        } >>"$work/detail"
    fi
}

# The groups: from "getconfig -h" when the command is there, else the list
# the configuration engine is known to carry.
groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then
    if "$toskel" getconfig -h >"$work/groups" 2>/dev/null; then
        mapfile -t groups < <(awk 'NF == 1 && $1 ~ /^[A-Za-z][A-Za-z0-9]*$/ { print $1 }' "$work/groups")
    fi
    if [ ${#groups[@]} -eq 0 ]; then
        echo "note: 'toskel getconfig -h' gave no group list; using the built-in list" >&2
        groups=(cfgActiveDirectory cfgEmailAlert cfgIpmiLan cfgIpmiPef cfgIpmiPet cfgIpmiPetIPv6 cfgIpmiSerial
            cfgIpmiSol cfgIPv6LanNetworking cfgIPv6URL cfgLanNetworking cfgLDAP cfgLdapRoleGroup cfgLogging
            cfgNetTuning cfgOobSnmp cfgQelSecurity cfgQelTuning cfgQelVirtual cfgRemoteHosts cfgSensorRedundancy
            cfgSerial cfgServerInfo cfgServerPower cfgServerPowerSupply cfgSessionManagement cfgSmartCard
            cfgStandardSchema cfgUserAdmin cfgUserDomain cfgMirrinPartition cfgMirrinSD idQelInfo
            ifcQelManagedNodeOs)
    fi
fi

for g in "${groups[@]}"; do
    # an indexed group asks for -i: its first index is measured instead
    if "$toskel" getconfig -g "$g" 2>&1 | grep -q -- 'requires -i'; then
        measure "getconfig -g $g -i 1" getconfig -g "$g" -i 1
    else
        measure "getconfig -g $g" getconfig -g "$g"
    fi
done
measure "getconfig -g cfgMirrinPartition -i 16" getconfig -g cfgMirrinPartition -i 16
measure "mirrinpartition list" mirrinpartition list
measure "mirrinpartition status -a" mirrinpartition status -a
measure "getconfig -f (whole export)" getconfig -f "$work/export.ini"
measure "getsysinfo (every section)" getsysinfo

awk -v stamp="$(date -u '+%Y-%m-%d %H:%M:%S UTC')" '
    BEGIN {
        printf "controller round trips of the configuration commands (%s)\n\n", stamp
        printf "%-44s %4s %8s %7s %6s %7s %7s %6s %6s\n", "command", "exit", "ms", "detect", "ext", "groups",
            "reread", "other", "total"
    }
    {
        n = NF
        label = $1
        for (i = 2; i <= n - 8; i++) label = label " " $i
        printf "%-44s %4d %8d %7d %6d %7d %7d %6d %6d\n", label, $(n-7), $(n-6), $(n-5), $(n-4), $(n-3), $(n-2),
            $(n-1), $n
        if (label ~ /^getconfig -g/ && label !~ / -i 16$/) {
            ms += $(n-6); d += $(n-5); e += $(n-4); gr += $(n-3); r += $(n-2); o += $(n-1); t += $n; c++
            if ($(n-7) != 0) failed++
        }
    }
    END {
        printf "%-44s %4s %8d %7d %6d %7d %7d %6d %6d\n", "all groups (" c " commands, " failed + 0 " failed)", "",
            ms, d, e, gr, r, o, t
    }
' "$rows"
if [ -s "$work/detail" ]; then
    echo
    echo "requests by entry point:"
    cat "$work/detail"
fi
