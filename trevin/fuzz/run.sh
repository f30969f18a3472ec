#!/bin/sh
# Runs the libFuzzer targets of trevin for the given seconds each.
# Usage: run.sh <build-dir> <seconds>
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
    echo "usage: $0 <build-dir> <seconds>" >&2
    exit 2
fi
# Redirection packets are large: longer and bigger per-input limits.
FUZZ_TIMEOUT=20
FUZZ_RSS_MB=4096
export FUZZ_TIMEOUT FUZZ_RSS_MB
exec sh "$here/../../scripts/fuzz-run.sh" "$1" "$2" "$here/corpus" fuzz_iusb_requests fuzz_web_pages
