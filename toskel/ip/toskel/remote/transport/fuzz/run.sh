#!/bin/sh
# Runs every libFuzzer target of the transport for the given seconds.
# Usage: run.sh <build-dir> <seconds>
# Fails (exit 1) when a target crashes or reports a sanitizer error.
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 <build-dir> <seconds>" >&2
    exit 2
fi
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in fuzz_xmlhttp; do
    binary="$build/fuzz/$target"
    if [ ! -x "$binary" ]; then
        echo "missing $binary (configure with clang and -DQEL_FUZZ=ON)" >&2
        status=1
        continue
    fi
    # New inputs go to a scratch corpus; the seeds in the source tree stay as they are.
    work=$(mktemp -d)
    artifacts=$(mktemp -d)
    echo "== $target: $seconds s"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$here/corpus/$target" >"$work.log" 2>&1; then
        echo "$target FAILED; crash inputs in $artifacts" >&2
        tail -n 40 "$work.log" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$work.log" || true
        rm -rf "$artifacts"
    fi
    rm -rf "$work" "$work.log"
done
exit $status
