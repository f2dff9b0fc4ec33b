#!/usr/bin/env bash
# One-step set-up for a Debian 12 machine.
#   scripts/bootstrap.sh run    install what is missing, build (Release), start Corvanta
#   scripts/bootstrap.sh test   install what is missing, build, run every test headless
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

PACKAGES=(build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-charts-dev libqt6charts6-dev libgl-dev
  libsqlcipher-dev sqlcipher libxlsxwriter-dev libzip-dev
  fonts-dejavu-core xvfb xauth python3 poppler-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build/release --target corvanta tarnwick -j "$jobs"
    exec build/release/corvanta "${@:2}"
    ;;
  test)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug
    cmake --build build/test -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    cd build/test && ctest --output-on-failure -j "$jobs"
    ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
