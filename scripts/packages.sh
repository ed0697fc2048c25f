# SPDX-License-Identifier: MIT
# Installing the Debian packages that a script needs; sourced by the test
# command's library and by the benchmark scripts.

# install_missing_packages FILE...: each file lists Debian packages, one a
# line, '#' starting a comment. A name ending in :i386 needs that
# architecture enabled.
install_missing_packages() {
  local wanted=() missing=() pkg
  mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$@" | tr -d ' \t' | sort -u)
  for pkg in "${wanted[@]}"; do
    # A package whose triggers another installation has yet to run (as
    # man-db's while any package with a manual page goes in) is installed.
    case "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" in
      "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
      *) missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root, for example: sudo apt-get install ${missing[*]}" >&2
    case " ${missing[*]}" in *:i386*) echo "(first: sudo dpkg --add-architecture i386 && sudo apt-get update)" >&2 ;; esac
    return 1
  fi
  printf '\n=== installing %s ===\n' "${missing[*]}"
  case " ${missing[*]}" in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
  esac
  export DEBIAN_FRONTEND=noninteractive
  # Another installation under way (a test's dpkg --purge, say) holds the
  # lock for a while: wait for it rather than fail.
  apt-get -o DPkg::Lock::Timeout=600 update -qq &&
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}
