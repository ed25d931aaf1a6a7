#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kalvantor need.
# Does nothing (and prints nothing) when all of them are already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev
  libcairo2-dev libpixman-1-dev
  libfontconfig-dev libfreetype-dev fonts-liberation2 fonts-dejavu-core
  libegl-dev libgl-dev libglu1-mesa-dev libglew-dev libegl-mesa0 libgl1-mesa-dri
  libboost-program-options-dev
  libboost-regex-dev unixodbc-dev odbcinst libsqliteodbc uuid-dev
  libgsf-1-dev python3-olefile
  libxml2-dev zlib1g-dev libvigraimpex-dev
  libsisl-dev
  libbenchmark-dev libgeos-dev
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins xvfb xauth
  libcups2-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
