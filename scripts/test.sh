#!/usr/bin/env bash
# Sets up, builds and runs every test. FM_SANITIZE=ON builds with address and
# undefined-behaviour sanitizers into its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

sanitize="${FM_SANITIZE:-OFF}"
build="${FM_BUILD_DIR:-build}"
if [ "$sanitize" = "ON" ]; then
  build="${FM_BUILD_DIR:-build-asan}"
fi
jobs="$(nproc)"

cmake -S . -B "$build" -DFM_SANITIZE="$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300
