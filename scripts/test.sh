#!/usr/bin/env bash
# Sets up, builds and runs every test. FM_SANITIZE=ON builds with address and
# undefined-behaviour sanitizers into its own folder. FM_SANITIZE=thread builds
# with the thread sanitizer into build-tsan and runs only the tests that cross
# threads: those of a test suite whose name ends in "ThreadTest".
# FM_COMPILER=clang builds with clang++ into build-clang. FM_TARGET=armhf
# cross-builds for 32-bit ARM into build-armhf (Debian's cross compiler,
# cmake/armhf-linux-gnueabihf.cmake) and runs the tests under qemu-user. Both
# of those treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize="${FM_SANITIZE:-OFF}"
compiler="${FM_COMPILER:-gcc}"
target="${FM_TARGET:-native}"
build="build"
options=(-DFM_SANITIZE=OFF)
filter=()
legs=()
case "$sanitize" in
  ON)
    build="build-asan"
    options=(-DFM_SANITIZE=ON)
    ;;
  thread)
    build="build-tsan"
    options=(-DFM_TSAN=ON)
    filter=(-R 'ThreadTest\.')
    ;;
esac
case "$compiler" in
  gcc) ;;
  clang)
    legs+=(clang)
    build="build-clang"
    options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFM_WERROR=ON)
    ;;
  *)
    echo "test.sh: FM_COMPILER is gcc or clang, not $compiler" >&2
    exit 2
    ;;
esac
case "$target" in
  native) ;;
  armhf)
    legs+=(armhf)
    build="build-armhf"
    options+=(-DCMAKE_TOOLCHAIN_FILE=cmake/armhf-linux-gnueabihf.cmake -DFM_BENCH=OFF -DFM_WERROR=ON)
    ;;
  *)
    echo "test.sh: FM_TARGET is native or armhf, not $target" >&2
    exit 2
    ;;
esac
if [ "$compiler" != gcc ] && [ "$target" != native ]; then
  echo "test.sh: the armhf build is g++'s" >&2
  exit 2
fi
build="${FM_BUILD_DIR:-$build}"
bash scripts/setup.sh "${legs[@]}"
jobs="$(nproc)"

cmake -S . -B "$build" "${options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300 "${filter[@]}"
