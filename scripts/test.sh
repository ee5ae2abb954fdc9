#!/usr/bin/env bash
# Sets up, builds and runs every test. FM_SANITIZE=ON builds with address and
# undefined-behaviour sanitizers into its own folder. FM_SANITIZE=thread builds
# with the thread sanitizer into build-tsan and runs only the tests that cross
# threads: those of a test suite whose name ends in "ThreadTest".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

sanitize="${FM_SANITIZE:-OFF}"
build="${FM_BUILD_DIR:-build}"
options=(-DFM_SANITIZE=OFF)
filter=()
case "$sanitize" in
  ON)
    build="${FM_BUILD_DIR:-build-asan}"
    options=(-DFM_SANITIZE=ON)
    ;;
  thread)
    build="${FM_BUILD_DIR:-build-tsan}"
    options=(-DFM_TSAN=ON)
    filter=(-R 'ThreadTest\.')
    ;;
esac
jobs="$(nproc)"

cmake -S . -B "$build" "${options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300 "${filter[@]}"
