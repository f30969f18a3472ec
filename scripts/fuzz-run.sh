#!/bin/sh
# Runs libFuzzer targets for a given time each, on a scratch copy of their
# seed corpus; fails (exit 1) when a target is missing, crashes or reports a
# sanitizer error.  Every component's fuzz/run.sh calls it with its targets.
# Usage: fuzz-run.sh <build-dir> <seconds> <corpus-dir> <target>...
# A target's binary is <build-dir>/fuzz/<target> or <build-dir>/bin/<target>;
# its seeds are <corpus-dir>/<target> or <corpus-dir>/<target without fuzz_>.
# FUZZ_TIMEOUT and FUZZ_RSS_MB set the per-input limits (10 s, 2048 MB).
# With FUZZ_LIST set to a file, nothing runs: "<corpus-dir> <target>" lines
# are added to that file (scripts/fuzz-measure.sh collects the targets so).
set -u
if [ $# -lt 4 ]; then
    echo "usage: $0 <build-dir> <seconds> <corpus-dir> <target>..." >&2
    exit 2
fi
build=$1
seconds=$2
corpus=$3
shift 3
if [ -n "${FUZZ_LIST:-}" ]; then
    for target in "$@"; do
        echo "$corpus $target" >>"$FUZZ_LIST"
    done
    exit 0
fi
status=0
for target in "$@"; do
    binary="$build/fuzz/$target"
    [ -x "$binary" ] || binary="$build/bin/$target"
    if [ ! -x "$binary" ]; then
        echo "missing $target in $build/fuzz or $build/bin (configure with clang and -DQEL_FUZZ=ON)" >&2
        status=1
        continue
    fi
    seeds="$corpus/$target"
    [ -d "$seeds" ] || seeds="$corpus/${target#fuzz_}"
    # New inputs go to a scratch corpus; the seeds in the source tree stay as they are.
    work=$(mktemp -d)
    artifacts=$(mktemp -d)
    [ -d "$seeds" ] && cp "$seeds"/* "$work"/ 2>/dev/null
    echo "== $target: $seconds s"
    if ! (cd "$work" && "$binary" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
            -rss_limit_mb="${FUZZ_RSS_MB:-2048}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
            "$work" >"$work.log" 2>&1); then
        echo "$target FAILED; crash inputs in $artifacts" >&2
        tail -n 60 "$work.log" >&2
        status=1
    else
        grep -a -E '^stat::number_of_executed_units|^Done' "$work.log" || true
        rm -rf "$artifacts"
    fi
    rm -rf "$work" "$work.log"
done
exit $status
