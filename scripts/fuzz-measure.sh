#!/bin/sh
# Runs every libFuzzer target that a component's fuzz/run.sh names for the
# given seconds each, JOBS at a time, on scratch copies of their seed corpora,
# and prints one line per target: executions, the final coverage (libFuzzer's
# cov: and ft: figures) and the finding, if any (its inputs are kept).  Inputs
# libFuzzer kept only for being slow are no finding: "none (N slow inputs kept: DIR)".
# Usage: fuzz-measure.sh <build-dir> <seconds> <jobs>
# FUZZ_TIMEOUT and FUZZ_RSS_MB set the per-input limits (10 s, 2048 MB).
set -u
if [ $# -eq 5 ] && [ "$1" = "--one" ]; then
    # One target: <build-dir> <seconds> <results-dir> "<corpus-dir> <target>"
    build=$2
    seconds=$3
    results=$4
    corpus=${5%% *}
    target=${5#* }
    binary="$build/fuzz/$target"
    [ -x "$binary" ] || binary="$build/bin/$target"
    if [ ! -x "$binary" ]; then
        printf '%-28s %12s %8s %8s  %s\n' "$target" - - - "missing binary" >"$results/$target.line"
        exit 0
    fi
    seeds="$corpus/$target"
    [ -d "$seeds" ] || seeds="$corpus/${target#fuzz_}"
    work="$results/$target.corpus"
    artifacts="$results/$target.findings"
    mkdir -p "$work" "$artifacts"
    [ -d "$seeds" ] && cp "$seeds"/* "$work"/ 2>/dev/null
    log="$results/$target.log"
    (cd "$work" && "$binary" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
        -rss_limit_mb="${FUZZ_RSS_MB:-2048}" -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" \
        >"$log" 2>&1)
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    last=$(grep -a -E '^#[0-9]+.* cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    finding=none
    # libFuzzer also keeps inputs that were merely slow (slow-unit-*); alone they are no finding
    slow=$(ls -A "$artifacts" | grep -c '^slow-unit-')
    if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$artifacts" | grep -v '^slow-unit-')" ]; then
        what=$(grep -a -m 1 -E '^(==[0-9]+==ERROR|SUMMARY)|deadly signal|-- (timeout|out-of-memory)' "$log" |
            sed 's/^==[0-9]*==//' | cut -c 1-90)
        finding="${what:-exit $rc}; inputs in $artifacts, log $log"
    elif [ "$slow" -gt 0 ]; then
        finding="none ($slow slow inputs kept: $artifacts)"
        rm -f "$log"
    else
        rm -rf "$artifacts" "$log"
    fi
    rm -rf "$work"
    printf '%-28s %12s %8s %8s  %s\n' "$target" "${runs:--}" "${cov:--}" "${ft:--}" "$finding" \
        >"$results/$target.line"
    exit 0
fi
if [ $# -ne 3 ]; then
    echo "usage: $0 <build-dir> <seconds> <jobs>" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
jobs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/scripts/fuzz-measure.sh"
results=$(mktemp -d)
list="$results/targets"
: >"$list"
for runner in $(find "$root" -path "$root/build*" -prune -o -path '*/fuzz/run.sh' -print | sort); do
    FUZZ_LIST="$list" sh "$runner" "$build" "$seconds" >/dev/null
done
echo "$(wc -l <"$list") targets, $seconds s each, $jobs at a time; results in $results"
# One line of the list per worker; the corpus paths hold no spaces.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -I '{}' sh "$self" --one "$build" "$seconds" "$results" '{}'
printf '%-28s %12s %8s %8s  %s\n' target executions cov ft finding
status=0
while read -r corpus target; do
    cat "$results/$target.line"
    grep -q -E ' none( \([0-9]+ slow inputs kept: .*\))?$' "$results/$target.line" || status=1
done <"$list"
exit $status
