#!/usr/bin/env bash
# What ships, tried the way people deploy it, each test under Wine in clean
# prefixes of its own: scripts/package.sh builds the installers and the
# bare modules with their manifests into build/dist; then each installer
# installs, works, is installed again and uninstalls cleanly
# (tests/deploy/msi-test.sh) and writes the same registration as the
# module's DllRegisterServer (msi-registry-test.sh); the registration-free
# clients work with nothing registered (regfree-test.sh); and the examples
# of docs/guide.md print what the guide says they print (guide-test.sh).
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
if ! cmake --build --preset windows -j "$(jobs_count)" --target regfree_client regfree_client_embedded corvanta-md5; then
  record_stage_failure "build deploy clients windows"
  exit 1
fi

rm -rf build/deploy
run_test bash tests/deploy/msi-test.sh x86 build/dist
run_test bash tests/deploy/msi-registry-test.sh x86 build/dist
run_test bash tests/deploy/regfree-test.sh x86 build/dist build/windows
run_test bash tests/deploy/guide-test.sh docs/guide.md build/dist

echo "deploy $passed $failed" >>"$CORVANTA_RESULTS"
[ "$failed" -eq 0 ]
