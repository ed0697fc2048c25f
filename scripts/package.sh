#!/usr/bin/env bash
# Builds the Windows modules and writes what ships into build/dist/:
#   CorvantaMD5-1.0.0-x86.msi   the 32-bit module, for 32-bit Windows or 32-bit hosts
#   CorvantaMD5-1.0.0-x64.msi   both modules, each registered in its own registry view
#   x86/, x64/                  each module bare, with its assembly manifest
#   include/                    CorvantaMD5.h and CorvantaMD5_i.c for C and C++ clients
# Installs the Debian packages that are missing when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_missing_packages scripts/packages/windows.txt scripts/packages/deploy.txt

source packaging/identifiers.sh
dist=$PWD/build/dist
rm -rf "$dist"
mkdir -p "$dist/include"

# build_module PRESET DIST_FOLDER: the module of one preset and the files
# that ship beside it.
build_module() {
  local preset=$1 folder=$dist/$2 build=$PWD/build/$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(jobs_count)" --target CorvantaMD5 CorvantaMD5_shipped_files
  mkdir -p "$folder"
  cp "$build/CorvantaMD5.dll" "$build/CorvantaMD5.manifest" "$folder/"
  cp "$build/include/CorvantaMD5.h" "$build/include/CorvantaMD5_i.c" "$dist/include/"
}

# installer ARCH MODULE...: the MSI of one architecture, from modules named
# relative to build/dist (wixl takes no absolute source paths).
installer() {
  local arch=$1 wxs=CorvantaMD5-$PRODUCT_VERSION-$1.wxs
  shift
  bash packaging/installer-wxs.sh "$arch" "$@" >"$dist/$wxs"
  (cd "$dist" && wixl -a "$arch" -o "CorvantaMD5-$PRODUCT_VERSION-$arch.msi" "$wxs")
  rm -f "$dist/$wxs"
}

build_module windows x86
build_module windows64 x64
installer x86 x86/CorvantaMD5.dll
installer x64 x86/CorvantaMD5.dll x64/CorvantaMD5.dll
echo "written: $(cd "$dist" && find . -type f | sort | sed 's|^\./||' | tr '\n' ' ')"
