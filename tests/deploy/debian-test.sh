#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, checked as a user installs it:
#   debian-test.sh DEB PROGRAM...
# lintian finds no error in DEB; it holds each PROGRAM in /usr/bin with its
# manual page, the module in /usr/lib/corvanta-md5, and the copyright file
# and changelog; the guide names it as VERSION makes it. Then, as root,
# `dpkg -i` installs it into the system, each PROGRAM runs from /usr/bin
# against the system's md5sum, and `dpkg --purge` leaves nothing of it:
# no file, no folder of its own, no entry in dpkg's database. Run by
# another user, it is unpacked into a throwaway root instead, and its
# programs run from there.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 DEB PROGRAM..." >&2; exit 2; }
deb=$(realpath "$1")
shift
programs=("$@")
source "$root/packaging/identifiers.sh"
package=corvanta-md5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# What it holds.
if lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
  pass "lintian reports no error$(grep -q '^W:' "$work/lintian.txt" && echo ", warnings:")"
  grep '^W:' "$work/lintian.txt"
else
  fail "lintian reports errors:"
  cat "$work/lintian.txt"
fi
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' | grep -v -e '/$' -e '^$' | LC_ALL=C sort >"$work/contents"
expected=("usr/lib/$package/CorvantaMD5.so" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz")
for program in "${programs[@]}"; do
  expected+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz")
done
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected"
check "the package holds ${expected[*]}" diff "$work/expected" "$work/contents"
dpkg-deb -x "$deb" "$work/unpacked"
copyright=$work/unpacked/usr/share/doc/$package/copyright
check "the copyright file is machine-readable, with the MIT licence" \
  bash -c 'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
    grep -qx "Copyright: [0-9]\{4\}.* The CorvantaMD5 authors" "$1" && grep -qx "License: Expat" "$1" &&
    grep -q "^ Permission is hereby granted, free of charge" "$1"' _ "$copyright"
check "the changelog's entry is release $PRODUCT_VERSION's" \
  bash -c 'zcat "$1" | head -n 1 | grep -qxF "$2 ($3) unstable; urgency=medium"' _ \
  "$work/unpacked/usr/share/doc/$package/changelog.gz" "$package" "$PRODUCT_VERSION"
check "the package's file is named after VERSION ($PRODUCT_VERSION)" \
  test "$(basename "$deb")" = "${package}_${PRODUCT_VERSION}_$(dpkg --print-architecture).deb"
check "the guide names the package as VERSION makes it" \
  bash -c '! grep -oE "corvanta-md5_[0-9.]+_amd64\.deb" "$1" | grep -vxF "$2" && grep -qF "$2" "$1"' _ \
  "$root/docs/guide.md" "${package}_${PRODUCT_VERSION}_amd64.deb"

# works PREFIX: each program, started from PREFIX/usr/bin, prints what
# md5sum prints of the same files (and corvanta-md5 its digest text).
works() {
  local bin=$1/usr/bin files=("$work/files/a b.txt" "$work/files/empty" "$work/files/large")
  mkdir -p "$work/files"
  printf abc >"${files[0]}"
  : >"${files[1]}"
  head -c 3000000 /dev/urandom >"${files[2]}"
  check "$bin/corvanta-md5 abc prints D6963F7D90015098" test "$("$bin/corvanta-md5" abc)" = D6963F7D90015098
  check "$bin/corvanta-md5 --standard -f prints md5sum's lines" \
    test "$("$bin/corvanta-md5" --standard -f "${files[@]}")" = "$(md5sum "${files[@]}")"
  if [[ " ${programs[*]} " == *" corvanta-md5sum "* ]]; then
    md5sum "${files[@]}" >"$work/list"
    check "$bin/corvanta-md5sum -j 0 prints md5sum's lines" \
      test "$("$bin/corvanta-md5sum" -j 0 "${files[@]}")" = "$(md5sum "${files[@]}")"
    check "$bin/corvanta-md5sum -c checks md5sum's list as md5sum does" \
      test "$("$bin/corvanta-md5sum" -c "$work/list")" = "$(md5sum -c "$work/list")"
    check "$bin/corvanta-md5sum reads standard input" \
      test "$(printf abc | "$bin/corvanta-md5sum")" = "$(printf abc | md5sum)"
  fi
}

if [ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null; then
  while pgrep -x apt-get >/dev/null || pgrep -x dpkg >/dev/null; do sleep 5; done
  dpkg-query -W "$package" >/dev/null 2>&1 && dpkg --purge "$package" >/dev/null
  if dpkg -i "$deb" >"$work/dpkg.txt" 2>&1; then
    pass "dpkg -i installs $(basename "$deb")"
    works ""
    for program in "${programs[@]}"; do
      check "man finds $program's page" test "$(man -w "$program" 2>/dev/null)" = "/usr/share/man/man1/$program.1.gz"
    done
    dpkg -L "$package" >"$work/owned"
    check "dpkg --purge removes it" bash -c 'dpkg --purge "$1" >/dev/null' _ "$package"
    check "dpkg knows the package no more" bash -c '! dpkg-query -W "$1" >/dev/null 2>&1' _ "$package"
    left=()
    while read -r path; do
      # The package's own files and folders, not the shared ones (/usr/bin, ...).
      case $path in /usr/bin/* | /usr/lib/$package* | /usr/share/doc/$package* | /usr/share/man/man1/corvanta-*)
        [ ! -e "$path" ] || left+=("$path") ;;
      esac
    done <"$work/owned"
    mapfile -t -O ${#left[@]} left < <(compgen -G "/var/lib/dpkg/info/$package.*")
    check "nothing of it is left${left:+: ${left[*]}}" test ${#left[@]} -eq 0
  else
    fail "dpkg -i $(basename "$deb")"
    cat "$work/dpkg.txt"
  fi
else
  echo "note: not root: the package is unpacked into a throwaway root, without dpkg -i and --purge"
  works "$work/unpacked"
fi

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
