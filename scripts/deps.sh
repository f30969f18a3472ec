#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the emulators need,
# when any is missing.  Sourced by the other scripts.
QEL_DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libargtable2-dev libssl-dev openssl
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  clang-format-14
  zlib1g-dev
  faketime util-linux procps tmux wget
  python3-pyftpdlib
)

qel_install_deps() {
  local missing=()
  local p
  for p in "${QEL_DEBIAN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
