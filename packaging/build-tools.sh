#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the Debian packages of the tools that build a release, one
# "PACKAGE VERSION ARCHITECTURE" a line, sorted: the package that holds each program
# that the build runs (MinGW-w64's compilers and resource compiler, widl,
# wixl, msitools and osslsigncode, OpenSSL for SHA256SUMS' signature, the
# native compiler and dpkg-deb for the Debian package),
# found from the program as installed, so that what is named is what ran.
set -euo pipefail
export LC_ALL=C
programs=(i686-w64-mingw32-g++ x86_64-w64-mingw32-g++ i686-w64-mingw32-windres x86_64-w64-mingw32-windres
  i686-w64-mingw32-widl x86_64-w64-mingw32-widl wixl msibuild osslsigncode openssl g++ dpkg-deb)
for program in "${programs[@]}"; do
  path=$(command -v "$program") || { echo "build-tools.sh: no $program" >&2; exit 1; }
  package=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) ||
    { echo "build-tools.sh: no Debian package holds $path" >&2; exit 1; }
  [ -n "$package" ] || { echo "build-tools.sh: no Debian package holds $path" >&2; exit 1; }
  dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' "$package"
done | sort -u
