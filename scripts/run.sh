#!/usr/bin/env bash
# Sets up, builds and runs the game in the host. Extra arguments go to the host
# (see: build/host/host --help); without any, the host's player plays the game
# from launch through three levels, keeping its save in build/host-save so that
# the next run goes on from the farthest level.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target host fruitgame
if [ "$#" -eq 0 ]; then
  mkdir -p build/host-save
  set -- --levels 3 --data build/host-save
fi
exec build/host/host "$@"
