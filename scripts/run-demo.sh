#!/usr/bin/env bash
# Fresh machine to a running toskel: installs what is missing, builds
# everything, and runs the main job as root against the emulated controller.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
. scripts/deps.sh
qel_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
# The emulated controller keeps its state in QEL_EMULATOR_STATE
# (default /var/lib/qel-emulator); build/bin/qel-emulator shows and resets it.
echo "+ toskel getconfig -g cfgLanNetworking"
$sudo_cmd build/bin/toskel getconfig -g cfgLanNetworking
echo "+ toskel getsysinfo"
$sudo_cmd build/bin/toskel getsysinfo
