# The environment in which every Windows program of the suite runs: a
# 32-bit prefix of the build's own, no display, no debug output, neither
# the .NET nor the HTML engine installed on first use.
#
# Wine takes its user locale, and with it the default ANSI code page, from
# the Unix locale. The C locale reads as United States English, code page
# 1252, on every machine whatever locales it has installed; its UTF-8 form
# keeps non-ASCII file names on command lines intact.
#
# wine_env PREFIX: exports it for PREFIX.
wine_env() {
  export WINEPREFIX=$1
  export WINEARCH=win32
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY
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
