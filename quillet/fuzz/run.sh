#!/bin/sh
# Runs the libFuzzer targets of the test utility for the given seconds each.
# Usage: run.sh <build-dir> <seconds>
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
    echo "usage: $0 <build-dir> <seconds>" >&2
    exit 2
fi
exec sh "$here/../../scripts/fuzz-run.sh" "$1" "$2" "$here/corpus" fuzz_daconf fuzz_objdump
