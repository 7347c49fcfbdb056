#!/usr/bin/env bash
# Installs what is missing, builds, then runs the player ("run"), the whole
# test suite ("test") or every fuzz target for a bounded time ("fuzz
# [seconds]", 60 by default). Extra arguments after "run" go to the player;
# without any it plays the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
[ $# -gt 0 ] && shift

# xvfb and libxtst-dev: the tests of a real window run on a private Xvfb
# display and move its pointer and keys through the XTest extension.
# liblua5.4-dev is the yardstick of the script interpreter's benchmark.
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl-mixer1.2-dev xvfb libxtst-dev
          liblua5.4-dev)
# The fuzz targets are built with clang and its libFuzzer.
[ "$mode" = fuzz ] && packages+=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Either SDL 1.2 development package will do.
if ! dpkg-query -W -f='${Status}' libsdl1.2-compat-dev 2>/dev/null | grep -q 'install ok installed' &&
   ! dpkg-query -W -f='${Status}' libsdl1.2-dev 2>/dev/null | grep -q 'install ok installed'; then
  missing+=(libsdl1.2-compat-dev)
fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "dev.sh: all required packages are present"
else
  echo "dev.sh: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build -DTORVANEL_TESTS=OFF
    cmake --build build -j "$jobs" --target torvanel-game
    # The build writes our demo game beside the player; without arguments
    # the player plays it.
    [ $# -eq 0 ] && set -- build/demo/demo.rpg
    exec ./build/torvanel-game "$@"
    ;;
  test)
    # TORVANEL_SANITIZE=ON runs the suite under ASan and UBSan in its own build folder.
    dir=build-test
    [ "${TORVANEL_SANITIZE:-OFF}" = ON ] && dir=build-test-san
    cmake -S . -B "$dir" -DTORVANEL_TESTS=ON -DTORVANEL_SANITIZE="${TORVANEL_SANITIZE:-OFF}"
    cmake --build "$dir" -j "$jobs"
    cd "$dir"
    # The suite runs on SDL's dummy drivers; the real-window tests (label
    # "realwindow") each run through tools/with_xvfb.sh, which starts a
    # private Xvfb display for them and stops it, and fail when it cannot.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  fuzz)
    seconds=${1:-60}
    exec bash tools/fuzz.sh "$seconds"
    ;;
  *)
    echo "usage: tools/dev.sh run [player arguments] | tools/dev.sh test | tools/dev.sh fuzz [seconds]" >&2
    exit 2
    ;;
esac
