#!/bin/sh
# Runs each fuzz target for the given number of seconds on a copy of its seed corpus; fails on a crash.
# Usage: run.sh <build-dir> <seconds>
set -u
build=$(cd "${1:?build directory}" && pwd)
secs=${2:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for t in cmdline scriptline; do
    bin="$build/bin/fuzz_$t"
    if [ ! -x "$bin" ]; then
        echo "missing $bin (configure with -DQEL_FUZZ=ON)" >&2
        exit 2
    fi
    mkdir -p "$work/$t"
    cp "$here/corpus/$t/"* "$work/$t/"
    echo "== fuzz_$t for ${secs}s"
    if ! (cd "$work" && "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            "$work/$t" >"$work/$t.log" 2>&1); then
        echo "fuzz_$t FAILED" >&2
        tail -n 60 "$work/$t.log" >&2
        status=1
    else
        grep -E 'stat::number_of_executed_units|Done' "$work/$t.log" | tail -n 2
    fi
done
exit $status
