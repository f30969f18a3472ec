#!/usr/bin/env bash
# Throughput of the legacy engine's file transfers: a 16 MiB image up and down
# over the XML transport (one HTTPS POST per 2048-byte block, the slowest path
# a user waits on during a firmware update), over TFTP in frames through the
# host's local service (run as root), and over the framed-TCP road's FTP as a
# baseline. Against the emulated peers on free ports of 127.0.0.1 (HTTPS face
# with its probe, and framed face; TOSKEL_LEGACY_PORT names the probe's port),
# a private service socket (local-service face) and 127.0.0.2, the framed
# controller's address + 1 (the FTP helper, which needs python3-pyftpdlib).
# Per road and direction it prints the exit status, the MB/s and the exchanges
# the peer saw.
# Run on demand:
#   bench/legacy_transfer.sh build-dir
# QEL_BENCH_KEEP=1 keeps the temporary directory.
set -u

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_common.sh"
bench_legacy_start legacy-xfer legacy-execute-driver "$@"
driver="$build/bin/legacy-execute-driver"
size=$((16 * 1024 * 1024))
password=bench-pw1

export TOSKEL_PID_FILE="$work/toskel.pid" QEL_EMULATOR_STATE="$work/local" TOSKEL_SLEEP_DIVISOR=1000
head -c "$size" /dev/urandom > "$work/image"
mkdir -p "$work/xml" "$work/svc" "$work/ftp"
chmod 700 "$work/ftp"

wait_for() { # file text
    for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}
ready_port() { # output file, which port of its ready line (1 or 2)
    sed -n 's/^ready //p' "$1" | cut -d' ' -f"$2"
}

# The peers.
sh "$here/../emulator/webserver/make-test-certs.sh" "$work/certs" IP:127.0.0.1 || exit 1
printf 'user\tadmin\t%s\nobj\t1/2/0\t5\ncmd\tsslcertdownload\t0\tdone\\n\ncmd\tsslcertget\t0\tready\\n\n' \
    "$password" > "$work/xml.state"
"$emu" --https 127.0.0.1:0 --probe-port 0 --cert "$work/certs/server.pem" --key "$work/certs/server.key" \
    --state "$work/xml.state" --journal "$work/xml.journal" --files "$work/xml" > "$work/xml.out" 2>&1 &
pids+=($!)
wait_for "$work/xml.out" '^ready ' || { echo "the HTTPS face did not start" >&2; exit 1; }
cp "$work/xml.state" "$work/svc.state"
"$emu" --service "$work/.QelMessageHandlerService" --state "$work/svc.state" --journal "$work/svc.journal" \
    --files "$work/svc" > "$work/svc.out" 2>&1 &
pids+=($!)
wait_for "$work/svc.out" ready || { echo "the local-service face did not start" >&2; exit 1; }
ftp_ok=0
if /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
    /usr/bin/python3 "$here/../emulator/legacy/ftp-peer.py" 127.0.0.2 "$work/ftp.port" "$work/ftp" ftpuser ftp-pw1 \
        "$work/ftp.journal" > "$work/ftp.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do [ -s "$work/ftp.port" ] && break; sleep 0.05; done
    printf 'user\troot\t%s\nobj\t1/2/0\t5\nobj\t17/7/0\t5\nobj\t16/6/0\tftpuser\nobj\t16/7/0\t1\n' "$password" \
        > "$work/tcp.state"
    printf 'obj\t16/8/0\tftp-pw1\nobj\t16/2/0\t127.0.0.1\ncmd\tsslcertdownload\t0\tdone\\n\n' >> "$work/tcp.state"
    printf 'cmd\tsslcertget\t0\tready\\n\n' >> "$work/tcp.state"
    "$emu" --listen 127.0.0.1:0 --answer controller --state "$work/tcp.state" --log "$work/tcp.journal" \
        > "$work/tcp.out" 2>&1 &
    pids+=($!)
    wait_for "$work/tcp.out" '^ready ' && [ -s "$work/ftp.port" ] && ftp_ok=1
fi

now_ns() { date +%s%N; }
printf '%-34s %6s %9s %10s\n' road status MB/s exchanges
# road, journal, exchange pattern, then the command line
measure() {
    local road=$1 journal=$2 pattern=$3 before after start end status
    shift 3
    before=$(grep -c -- "$pattern" "$journal" 2>/dev/null)
    start=$(now_ns)
    (cd "$work" && "$@" > /dev/null 2>&1)
    status=$?
    end=$(now_ns)
    after=$(grep -c -- "$pattern" "$journal" 2>/dev/null)
    printf '%-34s %6d %9.2f %10d\n' "$road" "$status" \
        "$(echo "$size / 1048576 / (($end - $start) / 1000000000)" | bc -l)" "$((after - before))"
}

xml=(env SSL_CERT_FILE="$work/certs/ca.pem" TOSKEL_LEGACY_PORT="$(ready_port "$work/xml.out" 2)" "$toskel"
     -r "127.0.0.1:$(ready_port "$work/xml.out" 1)" -u admin -p "$password")
measure "XML over HTTPS, up" "$work/xml.journal" "POST /cgi/tftp_process" "${xml[@]}" sslcertupload -t 1 -f image
measure "XML over HTTPS, down" "$work/xml.journal" "POST /cgi/tftp_process" "${xml[@]}" sslcertdownload -t 1 -f xml.got
cmp -s "$work/image" "$work/xml.got" || echo "XML over HTTPS: the fetched file differs" >&2

if [ "$(id -u)" = 0 ]; then
    local_road=(env TOSKEL_LEGACY_SERVICE_DIR="$work" "$driver" toskel -Lr)
    measure "TFTP in frames, up" "$work/svc.journal" "service frame type 7" "${local_road[@]}" sslcertupload -t 1 -f image
    measure "TFTP in frames, down" "$work/svc.journal" "service frame type 7" "${local_road[@]}" sslcertdownload -t 1 \
        -f svc.got
    cmp -s "$work/image" "$work/svc.got" || echo "TFTP in frames: the fetched file differs" >&2
else
    echo "TFTP in frames: skipped (the local road needs root)"
fi

if [ "$ftp_ok" = 1 ]; then
    ftp=(env TOSKEL_LEGACY_FTP_PORT="$(cat "$work/ftp.port")" TOSKEL_LEGACY_PORT="$(ready_port "$work/tcp.out" 1)"
         "$toskel" -r 127.0.0.1 -u root -p "$password")
    measure "FTP (framed TCP), up" "$work/ftp.journal" "STOR\|RETR" "${ftp[@]}" sslcertupload -t 1 -f image
    measure "FTP (framed TCP), down" "$work/ftp.journal" "STOR\|RETR" "${ftp[@]}" sslcertdownload -t 1 -f ftp.got
else
    echo "FTP baseline: skipped (python3-pyftpdlib is not installed)"
fi
