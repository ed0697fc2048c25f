#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Linux programs and module (preset debian) and writes the
# Debian package of their install into DIST_FOLDER:
#   debian-package.sh DIST_FOLDER
# gives DIST_FOLDER/corvanta-md5_V_ARCH.deb, V being the one line of VERSION
# and ARCH dpkg's architecture (amd64 here). It holds what `cmake --install`
# puts under /usr: corvanta-md5 and corvanta-md5sum in /usr/bin, the module
# in /usr/lib/corvanta-md5, their manual pages (compressed) in
# /usr/share/man/man1, and in /usr/share/doc/corvanta-md5 the copyright
# file (machine-readable, the MIT licence of LICENSE) and the changelog,
# changelog.gz (the package is built here, from no Debian source package:
# a native package, whose changelog has that name).
#
# Two runs on the same commit write the same bytes, wherever the tree is:
# every time written is SOURCE_DATE_EPOCH (set by package.sh, otherwise the
# commit's time), every file has a fixed mode and root as its owner, and
# dpkg-deb writes the members in sorted order.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIST_FOLDER" >&2; exit 2; }
dist=$(realpath -m "$1")
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages scripts/packages/base.txt scripts/packages/debian.txt
source packaging/identifiers.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "debian-package.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 2; }
fi
export SOURCE_DATE_EPOCH

package=corvanta-md5
architecture=$(dpkg --print-architecture)
maintainer="The CorvantaMD5 authors <md5@corvanta.example>"
build=$PWD/build/debian
root=$build/package-root
doc=$root/usr/share/doc/$package

cmake --preset debian >/dev/null
cmake --build --preset debian -j "$(nproc 2>/dev/null || echo 2)"
rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
# What stripping leaves that a program does not need, as Debian's own
# packages leave it out.
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/* "$root/usr/lib/$package/CorvantaMD5.so"
gzip -9n "$root"/usr/share/man/man1/*.1
mkdir -p "$doc" "$root/DEBIAN"

# The copyright file, in the machine-readable format: the holder and the
# text of the MIT licence as LICENSE has them.
license_text() {
  if [ -f LICENSE ]; then
    cat LICENSE
  else
    cat <<'LICENSE_TEXT'
MIT License

Copyright (c) The CorvantaMD5 authors

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
LICENSE_TEXT
  fi
}
holder=$(license_text | sed -n -E 's/^Copyright (\([cC]\) )?//p' | head -n 1)
[ -n "$holder" ] || { echo "debian-package.sh: no Copyright line in the licence" >&2; exit 1; }
# A notice names its years; a licence without them gets the release's.
[[ $holder =~ ^[0-9]{4} ]] || holder="$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) $holder"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: $PRODUCT_NAME"
  echo "Source: $PRODUCT_ABOUT_LINK"
  echo
  echo "Files: *"
  echo "Copyright: $holder"
  echo "License: Expat"
  # The licence's text after its copyright line, each line indented, an
  # empty line written as " .".
  license_text | sed -n '/^Copyright /,$p' | sed -e '1d' | sed -e '/./,$!d' | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"

# The changelog: one entry for this release, dated at the build's time.
{
  echo "$package ($PRODUCT_VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $PRODUCT_VERSION: corvanta-md5sum, corvanta-md5 and the module of the"
  echo "    CorvantaMD5 component."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

# Fixed modes: programs 755, every other file 644, folders 755.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# What the files need of the system, as dpkg-shlibdeps finds it; it reads
# the package's name from a control file of a source package.
shlibs=$build/shlibs
rm -rf "$shlibs"
mkdir -p "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$shlibs/debian/control"
objects=()
for object in "$root"/usr/bin/* "$root/usr/lib/$package/CorvantaMD5.so"; do objects+=("-e$object"); done
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "${objects[@]}" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "debian-package.sh: dpkg-shlibdeps found no dependency" >&2; exit 1; }
installed_size=$(find "$root" -path "$root/DEBIAN" -prune -o -type f -printf '%s\n' |
  awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')

cat >"$root/DEBIAN/control" <<CONTROL
Package: $package
Version: $PRODUCT_VERSION
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: utils
Priority: optional
Homepage: $PRODUCT_ABOUT_LINK
Description: MD5 digests of many files at once, with md5sum's command line
 corvanta-md5sum takes md5sum's command line and prints its output, byte for
 byte; it digests many files at once in the processor's vector lanes and,
 with -j N, on N threads.
 .
 corvanta-md5 is the command-line client of the CorvantaMD5 component: the
 16-character digest texts of the component's class MD5 and, with
 --standard, the usual MD5 digests of its class Digest.
 .
 Both programs load the component's module from /usr/lib/corvanta-md5.
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$dist"
deb=$dist/${package}_${PRODUCT_VERSION}_$architecture.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
touch -h -d "@$SOURCE_DATE_EPOCH" "$deb"
echo "written $deb"
