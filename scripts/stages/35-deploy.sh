#!/usr/bin/env bash
# What ships, tried the way people deploy it, each test under Wine in clean
# prefixes of its own: scripts/package.sh builds both modules, the two
# installers and the bare modules with their manifests into build/dist;
# a clone in a folder whose path holds a character that the build cannot
# take is refused at once, naming it, and one whose path holds a space and
# non-ASCII letters builds (source-path-test.sh);
# a clone of the same commit in a folder whose path holds a space builds
# the same bytes, unsigned and signed with a throwaway certificate
# (tests/deploy/reproducible-test.sh), and every signature verifies
# (signature-test.sh); then, with the signed release, each installer
# installs, works, is installed again and uninstalls cleanly in a prefix
# of its architecture, the x86 one also in a 64-bit prefix (msi-test.sh),
# and writes the same registration as the modules' DllRegisterServer
# (msi-registry-test.sh); the x86 and x64 installers refuse each other
# (msi-architectures-test.sh); the clone, with VERSION raised, builds a
# newer release that upgrades the older in place and that the older does
# not replace (msi-upgrade-test.sh); the registration-free clients of both
# modules work with nothing registered (regfree-test.sh); and the examples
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
for preset in windows windows64; do
  if ! cmake --build --preset "$preset" -j "$(jobs_count)" --target regfree_client regfree_client_embedded corvanta-md5; then
    record_stage_failure "build deploy clients $preset"
    exit 1
  fi
done

rm -rf build/deploy
release=$PWD/build/release
run_test bash tests/deploy/source-path-test.sh "$release/source paths"
clone="$release/second copy"
certificates=$release/signing
run_test bash tests/deploy/reproducible-test.sh "$clone" "$certificates"
run_test bash tests/deploy/signature-test.sh build/dist "$certificates/certificate.pem"

# The next release: the clone's VERSION with its last field raised, signed
# as the release before it.
newer_version=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' VERSION)
if [ -d "$clone/scripts" ] && echo "$newer_version" >"$clone/VERSION" &&
  CORVANTA_SIGNING_CERT=$certificates/certificate.pem CORVANTA_SIGNING_KEY=$certificates/key.pem \
    bash "$clone/scripts/package.sh" >"$release/newer-package.log" 2>&1; then
  run_test bash tests/deploy/msi-upgrade-test.sh build/dist "$clone/build/dist"
else
  failed=$((failed + 1))
  echo "FAILED: package.sh of $newer_version in $clone (see $release/newer-package.log)" >&2
fi

run_test bash tests/deploy/msi-test.sh x86 build/dist
run_test bash tests/deploy/msi-test.sh x86 build/dist win64
run_test bash tests/deploy/msi-test.sh x64 build/dist
run_test bash tests/deploy/msi-registry-test.sh x86 build/dist
run_test bash tests/deploy/msi-registry-test.sh x64 build/dist
run_test bash tests/deploy/msi-architectures-test.sh build/dist
run_test bash tests/deploy/regfree-test.sh x86 build/dist build/windows
run_test bash tests/deploy/regfree-test.sh x86 build/dist build/windows win64
run_test bash tests/deploy/regfree-test.sh x64 build/dist build/windows64
run_test bash tests/deploy/guide-test.sh docs/guide.md build/dist x86
run_test bash tests/deploy/guide-test.sh docs/guide.md build/dist x64

echo "deploy $passed $failed" >>"$CORVANTA_RESULTS"
[ "$failed" -eq 0 ]
