#!/usr/bin/env bash
# Certificate transfer times.
#
# Makes a certificate of about 2 KB and one of about 60 KB (a self-signed
# certificate padded with a long comment extension) and, against a fresh
# emulated controller, runs for each "toskel sslcertupload -t 2",
# "toskel sslcertview -t 2" and "toskel sslcertdownload -t 2".  Prints per
# command its exit status, the wall time and the controller requests it made,
# as the emulator's request journal records them:
#   reads    extended-configuration read requests (header and 16-byte chunks)
#   writes   extended-configuration write requests
#   total    all requests of the run
# A 60 KB download is nearly 4,000 16-byte reads: what a user waits for.
# Run on demand (as root, as toskel requires):
#   bench/cert_transfer.sh build-dir
# QEL_BENCH_KEEP=1 keeps the temporary directory and prints its path.
set -u

. "$(dirname "$0")/bench_common.sh"
bench_start "" "$@"
shift

command -v openssl >/dev/null || { echo "openssl is needed to make the certificates" >&2; exit 2; }
bench_workdir qel-bench-cert
export QEL_EMULATOR_STATE="$work/state"
"$emu" reset >/dev/null || { echo "cannot prepare the emulated controller" >&2; exit 1; }

now_ns() { date +%s%N; }

# A self-signed certificate of about $2 bytes in PEM, at $1.
make_cert() {
    local out=$1 size=$2 pad
    pad=$(( (size - 1200) * 3 / 4 ))
    [ "$pad" -gt 0 ] || pad=1
    local comment
    comment=$(head -c "$pad" /dev/zero | tr '\0' 'x')
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$out" -days 2 \
        -subj "/O=Bench/CN=bench.example" -addext "nsComment=$comment" >/dev/null 2>&1
}

# "reads writes total" of the toskel runs in the journal.
count_journal() {
    awk '
        /^# run / { mine = ($0 ~ /program=toskel/); next }
        !mine || NF == 0 { next }
        { total++ }
        $1 == "QZHIPMGetQELExtendedConfigParameter" { reads++ }
        $1 == "QZHIPMSetQELExtendedConfigParameter" { writes++ }
        END { printf "%d %d %d\n", reads, writes, total }
    ' "$1"
}

run() {
    local label=$1
    shift
    "$emu" journal --clear >/dev/null
    local t0 t1 rc
    t0=$(now_ns)
    "$toskel" "$@" >/dev/null 2>&1
    rc=$?
    t1=$(now_ns)
    local counts
    counts=$(count_journal "$QEL_EMULATOR_STATE/journal")
    # shellcheck disable=SC2086
    printf '%-28s %4d %10.3f %7d %7d %7d\n' "$label" "$rc" "$(awk -v d=$((t1 - t0)) 'BEGIN { print d / 1e9 }')" $counts
}

printf '%-28s %4s %10s %7s %7s %7s\n' command exit seconds reads writes total
for size in 2000 60000; do
    cert="$work/cert-$size.pem"
    make_cert "$cert" "$size" || { echo "openssl could not make the certificate" >&2; exit 1; }
    bytes=$(wc -c <"$cert")
    run "upload ${bytes} B" sslcertupload -f "$cert" -t 2
    run "view ${bytes} B" sslcertview -t 2
    run "download ${bytes} B" sslcertdownload -f "$work/back-$size.pem" -t 2
    cmp -s "$cert" "$work/back-$size.pem" || echo "  the downloaded certificate differs" >&2
done
