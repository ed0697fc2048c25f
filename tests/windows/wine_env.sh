# SPDX-License-Identifier: MIT
# The environment in which every Windows program of the suite runs: a
# prefix of the build's own, no display, no debug output, neither the .NET
# nor the HTML engine installed on first use.
#
# The 32-bit suite runs in a 32-bit prefix (WINEARCH=win32), the 64-bit and
# side-by-side suites in a 64-bit one (win64), which holds both worlds:
# System32 is 64-bit, SysWOW64 32-bit. Debian's `wine` always starts the
# 32-bit loader, so that `wine cscript` runs SysWOW64's cscript even in a
# 64-bit prefix; 64-bit programs run through the 64-bit loader.
#
# Wine takes its user locale, and with it the default ANSI code page, from
# the Unix locale. The C locale reads as United States English, code page
# 1252, on every machine whatever locales it has installed; its UTF-8 form
# keeps non-ASCII file names on command lines intact.
#
# Wine's 64-bit loader, the one place that names it; CORVANTA_WINE64 names
# another.
wine64_loader=${CORVANTA_WINE64:-/usr/lib/wine/wine64}

# wine_env PREFIX [win32|win64]: exports it for PREFIX. Without the
# architecture it is that of the existing prefix. Sets `wine_host` to the
# loader of the host that the suite's programs run in: the prefix's own
# architecture (System32's programs and their registry view), or with
# CORVANTA_WINE_HOST=32 in a 64-bit prefix the 32-bit one (SysWOW64's).
wine_env() {
  local arch=${2:-}
  if [ -z "$arch" ]; then
    arch=win32
    [ -d "$1/drive_c/windows/syswow64" ] && arch=win64
  fi
  export WINEPREFIX=$1
  export WINEARCH=$arch
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY
  wine_host=wine
  if [ "$arch" = win64 ] && [ "${CORVANTA_WINE_HOST:-64}" != 32 ]; then
    wine_host=$wine64_loader
  fi
  return 0
}

# windows_path FILE: FILE as Wine names it, on drive Z:, the root of the
# Unix file system. winepath -w would cut paths longer than 260 characters.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

# wine_prefix_of FILE: the suite's prefix of the build tree that holds FILE,
# found by walking up to the tree's CMakeCache.txt.
wine_prefix_of() {
  local dir
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  [ -f "$dir/CMakeCache.txt" ] || return 1
  echo "$dir/wine/prefix"
}
