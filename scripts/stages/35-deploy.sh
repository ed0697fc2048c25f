#!/usr/bin/env bash
# What ships, tried the way people deploy it, each test under Wine in clean
# prefixes of its own: scripts/package.sh builds both modules, the two
# installers and the bare modules with their manifests into build/dist;
# then each installer installs, works, is installed again and uninstalls
# cleanly in a prefix of its architecture, the x86 one also in a 64-bit
# prefix (tests/deploy/msi-test.sh), and writes the same registration as
# the modules' DllRegisterServer (msi-registry-test.sh); the
# registration-free clients of both modules work with nothing registered
# (regfree-test.sh); and the examples of docs/guide.md print what the guide
# says they print (guide-test.sh).
source "$(dirname "$0")/../lib.sh"

passed=0
failed=0
# run_test COMMAND...: one test, counted.
run_test() {
  banner "$*"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*" >&2; fi
}

if ! bash scripts/package.sh; then
  record_stage_failure "package"
  exit 1
fi
for preset in windows windows64; do
  if ! cmake --build --preset "$preset" -j "$(jobs_count)" --target regfree_client regfree_client_embedded corvanta-md5; then
    record_stage_failure "build deploy clients $preset"
    exit 1
  fi
done

rm -rf build/deploy
run_test bash tests/deploy/msi-test.sh x86 build/dist
run_test bash tests/deploy/msi-test.sh x86 build/dist win64
run_test bash tests/deploy/msi-test.sh x64 build/dist
run_test bash tests/deploy/msi-registry-test.sh x86 build/dist
run_test bash tests/deploy/msi-registry-test.sh x64 build/dist
run_test bash tests/deploy/regfree-test.sh x86 build/dist build/windows
run_test bash tests/deploy/regfree-test.sh x86 build/dist build/windows win64
run_test bash tests/deploy/regfree-test.sh x64 build/dist build/windows64
run_test bash tests/deploy/guide-test.sh docs/guide.md build/dist x86
run_test bash tests/deploy/guide-test.sh docs/guide.md build/dist x64

echo "deploy $passed $failed" >>"$CORVANTA_RESULTS"
[ "$failed" -eq 0 ]
