#!/bin/sh
# Redirection benchmark, run on demand: the emulated controller reads an ISO image (1 GiB by default) through
# trevin with READ(10) requests of 128 blocks, over plain TCP and over TLS, next to the baseline that moves the
# same bytes in the same pattern over loopback.
# usage: trevin/bench/run_bench.sh <build-dir> [size-in-MiB]
set -eu
build=$(cd "${1:?build directory}" && pwd)
mib=${2:-1024}
work=$(mktemp -d)
emu_pid=
cleanup() { [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT INT TERM
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 -subj "/CN=Bench CA" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=localhost 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' > ext.cnf
openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 1 -extfile ext.cnf 2>/dev/null
# image: random data, with the ISO 9660 volume descriptor in sector 16
head -c $((mib * 1024 * 1024)) /dev/urandom > bench.iso
printf '\001CD001\001' | dd of=bench.iso bs=1 seek=32768 conv=notrunc 2>/dev/null
port() { python3 -c 'import socket
while True:
    s=socket.socket(); s.bind(("127.0.0.1",0)); p=s.getsockname()[1]; s.close()
    t=socket.socket()
    try:
        t.bind(("127.0.0.1",p+1)); t.close(); print(p); break
    except OSError: t.close()'; }
run() { # $1 = plain|tls
    web=$(port); cd_port=$(port); sec=$(port)
    if [ "$1" = tls ]; then ports="--secure-port $sec"; extra=-e; else ports="--cd-port $cd_port"; extra=; fi
    rm -f result.txt
    "$build/bin/trevin_emu" --web-port "$web" --cert srv.pem --key srv.key $ports --iso bench.iso --timing \
        --skip-compare --result result.txt --exit-after 1 2>emu.log &
    emu_pid=$!
    sleep 0.5
    "$build/bin/trevin" -r "127.0.0.1:$web" -u root -p vmedia1 -S ca.pem -c bench.iso $extra </dev/null >trevin.log 2>&1 || true
    wait "$emu_pid" || true
    emu_pid=
    grep -q "PASS cd" result.txt || { echo "run $1 failed"; cat result.txt trevin.log; exit 1; }
    sed -n 's/^TIME cd .* s \(.*\) MB\/s$/\1/p' result.txt
}
for mode in plain tls; do
    through=$(run $mode)
    base=$("$build/bin/trevin_bench" bench.iso $mode srv.pem srv.key | sed -n 's/^baseline [a-z]*: \([0-9.]*\) MB\/s.*/\1/p')
    pct=$(python3 -c "print(f'{100*$through/$base:.0f}')")
    printf '%-5s trevin %8.1f MB/s   baseline %8.1f MB/s   %s%% of baseline (goal 80%%)\n' "$mode" "$through" "$base" "$pct"
done
