#!/usr/bin/env bash
# One-step set-up for a Debian 12 machine.
#   scripts/bootstrap.sh run [ARGS]   install what is missing, build (Release), start Corvanta
#   scripts/bootstrap.sh test         install what is missing, build with the sanitizers,
#                                     compile each library source outside any batch
#                                     (with its library's precompiled headers, nothing linked),
#                                     run every test headless
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

mapfile -t PACKAGES < <(grep -v -e '^#' -e '^[[:space:]]*$' scripts/debian-packages.txt)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}), then run this again." >&2
      exit 1
    fi
    SUDO=sudo
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build/release --target corvanta tarnwick -j "$jobs"
    exec build/release/apps/corvanta "${@:2}"
    ;;
  test)
    # Line tables are enough for the sanitizers' reports and keep objects small.
    # The libraries are shared so the many test programs do not each carry a copy.
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCV_SANITIZE=ON -DCV_SHARED_LIBS=ON \
          -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
    cmake --build build/test -j "$jobs"
    # Every source of the libraries also compiles outside the batch the build
    # puts it in, with the same precompiled headers (compile only: nothing is
    # linked).
    cmake -S . -B build/unbatched -G Ninja -DCV_COMPILE_CHECK=ON -DCMAKE_BUILD_TYPE=Debug \
          -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_C_FLAGS_DEBUG=-g0
    cmake --build build/unbatched -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    cd build/test && ctest --output-on-failure -j "$jobs"
    ;;
  *) echo "usage: $0 run [ARGS] | test" >&2; exit 2 ;;
esac
