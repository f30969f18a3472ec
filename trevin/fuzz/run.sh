#!/bin/sh
# Runs each libFuzzer target of trevin for the given number of seconds; fails on a crash or sanitizer report.
# usage: trevin/fuzz/run.sh <build-dir> <seconds>
set -eu
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
status=0
found=0
for target in "$build"/bin/fuzz_iusb_*; do
    [ -x "$target" ] || continue
    found=1
    name=$(basename "$target")
    seeds="$here/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    [ -d "$seeds" ] && cp "$seeds"/* "$work"/ 2>/dev/null || true
    echo "== $name for ${seconds}s"
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$build/$name-" "$work" >"$work/log" 2>&1); then
        echo "FAIL $name"; tail -40 "$work/log"; status=1
    else
        grep -a -E "DONE|Done [0-9]+ runs" "$work/log" | tail -2
    fi
    rm -rf "$work"
done
[ "$found" = 1 ] || { echo "no fuzz_iusb_* targets in $build/bin"; exit 1; }
exit $status
