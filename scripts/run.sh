#!/usr/bin/env bash
# Sets up, builds and runs the game in the host. Extra arguments go to the host
# (see: build/host/host --help); without any, the host's player plays level 1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target host fruitgame
if [ "$#" -eq 0 ]; then
  set -- --play 1
fi
exec build/host/host "$@"
