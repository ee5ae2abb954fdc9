#!/usr/bin/env bash
# Sets up, builds and runs the game in the host. Extra arguments go to the host
# (see: build/host/host --help); without any, the host's player plays the game
# from launch through three levels, keeping its save in build/host-save so that
# the next run goes on from the farthest level. Standard output is the game's:
# the build says one line on standard error and keeps its output in a log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build
log=build/run-build.log
echo "run: building the host (output in $log)" >&2
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build -j"$(nproc)" --target host fruitgame; } >"$log" 2>&1; then
  echo "run: the build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
if [ "$#" -eq 0 ]; then
  mkdir -p build/host-save
  set -- --levels 3 --data build/host-save
fi
exec build/host/host "$@"
