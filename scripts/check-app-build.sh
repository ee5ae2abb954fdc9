#!/usr/bin/env bash
# Builds libfruitgame.so as the app has it (FM_HOST_LIBRARY=OFF: no host entry
# points, player or test hooks; hidden symbols; warnings as errors) into
# build-app, and checks what it exports: JNI_OnLoad, JNI_OnUnload and the
# native method of every "native" declaration in java/com/vask (the Java side
# would not link without one), nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build="${FM_BUILD_DIR:-build-app}"
cmake -S . -B "$build" -DFM_HOST_LIBRARY=OFF -DFM_TESTS=OFF -DFM_BENCH=OFF -DFM_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fruitgame
lib="$build/libfruitgame.so"

exported="$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort)"
wanted="$(
  printf '%s\n' JNI_OnLoad JNI_OnUnload
  for src in java/com/vask/ad/*.java java/com/vask/pay/*.java java/com/vask/analytics/*.java; do
    class="$(basename "$src" .java)"
    package="$(dirname "${src#java/}")"
    sed -n 's/.*\bnative\b[^(]*\b\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$src" |
      while read -r method; do echo "Java_${package//\//_}_${class}_${method}"; done
  done | sort
)"
extra="$(comm -23 <(echo "$exported") <(echo "$wanted"))"
missing="$(comm -13 <(echo "$exported") <(echo "$wanted"))"
if [ -n "$extra" ] || [ -n "$missing" ]; then
  [ -z "$extra" ] || printf 'app build: %s exports what it should not:\n%s\n' "$lib" "$extra" >&2
  [ -z "$missing" ] || printf 'app build: %s does not export:\n%s\n' "$lib" "$missing" >&2
  exit 1
fi
echo "app build: $lib exports $(echo "$exported" | wc -l) symbols, JNI_OnLoad, JNI_OnUnload and the Java side's native methods"
