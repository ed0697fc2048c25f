# Shared by the test script and its stages.

# Results of all stages go to one file so that the summary can add them up.
export CORVANTA_RESULTS=${CORVANTA_RESULTS:-$PWD/build/test-results.txt}
mkdir -p "$(dirname "$CORVANTA_RESULTS")"
if [ -z "${CORVANTA_RESULTS_STARTED:-}" ]; then
  : >"$CORVANTA_RESULTS"
  export CORVANTA_RESULTS_STARTED=1
fi

banner() { printf '\n=== %s ===\n' "$*"; }

jobs_count() { nproc 2>/dev/null || echo 2; }

# install_missing_packages FILE...: each file lists Debian packages, one a
# line, '#' starting a comment. A name ending in :i386 needs that
# architecture enabled.
install_missing_packages() {
  local wanted=() missing=() pkg
  mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$@" | tr -d ' \t' | sort -u)
  for pkg in "${wanted[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root, for example: sudo apt-get install ${missing[*]}" >&2
    case " ${missing[*]}" in *:i386*) echo "(first: sudo dpkg --add-architecture i386 && sudo apt-get update)" >&2 ;; esac
    return 1
  fi
  banner "installing ${missing[*]}"
  case " ${missing[*]}" in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
  esac
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# run_preset NAME: configure, build and test one CMake preset, recording
# the counts that CTest reports.
run_preset() {
  local preset=$1 log
  log=$(mktemp)
  cmake --preset "$preset" >/dev/null || { record_stage_failure "configure $preset"; return 1; }
  cmake --build --preset "$preset" -j "$(jobs_count)" || { record_stage_failure "build $preset"; return 1; }
  ctest --preset "$preset" -j "$(jobs_count)" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  record_ctest_counts "$preset" "$log"
  rm -f "$log"
  return "$status"
}

# record_ctest_counts LABEL LOG: reads CTest's closing line from LOG.
record_ctest_counts() {
  local label=$1 log=$2 line passed failed total
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    record_stage_failure "$label ran no test"
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((total - failed))
  echo "$label $passed $failed" >>"$CORVANTA_RESULTS"
}

record_stage_failure() { echo "$1 0 1" | tr -s ' ' >>"$CORVANTA_RESULTS"; echo "FAILED: $1" >&2; }

print_summary() {
  local passed=0 failed=0 label p f
  banner "summary"
  while read -r label p f; do
    [ -n "$label" ] || continue
    printf '  %-28s %6s passed %4s failed\n' "$label" "$p" "$f"
    passed=$((passed + p))
    failed=$((failed + f))
  done < <(awk '{f=$NF; p=$(NF-1); $NF=""; $(NF-1)=""; sub(/ +$/, ""); gsub(/ /, "_"); print $0, p, f}' "$CORVANTA_RESULTS")
  echo "total: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
