#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent:
# only missing packages are installed, and apt-get update runs only then.
# "setup.sh armhf" also installs what the 32-bit ARM build and its tests
# need: Debian's cross compiler, the armhf libraries beside the machine's own
# (multiarch, the architecture added once) and qemu-user to run the tests;
# "setup.sh clang" the clang compiler.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcjson-dev libjsoncpp-dev libtinyxml2-dev
  libcurl4-openssl-dev libzip-dev
  openssl zip
  openjdk-17-jdk-headless
  python3
)
armhf=(
  g++-arm-linux-gnueabihf qemu-user
  libgtest-dev:armhf libgmock-dev:armhf
  libcjson-dev:armhf libjsoncpp-dev:armhf libtinyxml2-dev:armhf
  libcurl4-openssl-dev:armhf libzip-dev:armhf
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

for leg in "$@"; do
  case "$leg" in
    armhf)
      if ! dpkg --print-foreign-architectures | grep -qx armhf; then
        $sudo dpkg --add-architecture armhf
      fi
      packages+=("${armhf[@]}")
      ;;
    clang)
      packages+=(clang)
      ;;
    *)
      echo "setup: unknown leg $leg (known: armhf, clang)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
