#!/usr/bin/env bash
# Builds everything and runs every test: a normal build with warnings as
# errors, a second tree under AddressSanitizer and UndefinedBehaviorSanitizer,
# a run of the READMEs' runnable examples against the normal build, and a
# short run of each fuzz target.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
. scripts/deps.sh
qel_install_deps

jobs="$(nproc)"

echo "== standing checks (format, include layers, test paths)"
bash scripts/check.sh

fuzz_seconds="${QEL_FUZZ_SECONDS:-20}"

echo "== build (warnings as errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON >/dev/null
ninja -C build -j "$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
echo "== README examples"
bash scripts/readme-check.sh build

echo "== build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_WERROR=ON -DQEL_SANITIZE=ON >/dev/null
ninja -C build-asan -j "$jobs"
echo "== tests under the sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_FUZZ=ON >/dev/null
# only the fuzz targets (named fuzz_*) are built with clang
mapfile -t fuzz_targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ ${#fuzz_targets[@]} -gt 0 ]; then
  ninja -C build-fuzz -j "$jobs" "${fuzz_targets[@]}"
fi
# scratch corpora live in the build tree, out of reach of anything else in /tmp
export TMPDIR="$top/build-fuzz/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
for runner in $(find . -path ./build\* -prune -o -path '*/fuzz/run.sh' -print | sort); do
  echo "+ $runner"
  bash "$runner" "$top/build-fuzz" "$fuzz_seconds"
done
echo "== all tests passed"
