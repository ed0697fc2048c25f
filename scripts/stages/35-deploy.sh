#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What ships, tried the way people deploy it, each test under Wine in clean
# prefixes of its own: scripts/package.sh builds both modules, the two
# installers and the bare modules with their manifests into build/dist;
# a clone in a folder whose path holds a character that the build cannot
# take is refused at once, naming it, and one whose path holds a space and
# non-ASCII letters builds (source-path-test.sh);
# a clone of the same commit in a folder whose path holds a space builds
# the same bytes, unsigned and signed with a throwaway certificate
# (tests/deploy/reproducible-test.sh), every signature verifies, and so
# does SHA256SUMS.p7s with the command of docs/releasing.md
# (signature-test.sh); the SBOM and the provenance pass their validators
# and name every file with its digest (release-documents-test.sh); no
# component of the installers keeps a GUID of 1.0.0 or 1.1.0 while holding
# other things (component-rules-test.sh); package.sh refuses an
# uncommitted tree unless told, then names the build -dirty and signs
# nothing, and a failed run leaves build/dist as it was
# (package-refusals-test.sh); signatures carry timestamps of an authority
# on the loopback address, and a rebuild with them is the release
# (timestamp-test.sh); then, with the signed release, each installer
# installs, works, is installed again and uninstalls cleanly in a prefix
# of its architecture, the x86 one also in a 64-bit prefix (msi-test.sh),
# and writes the same registration as the modules' DllRegisterServer
# (msi-registry-test.sh); the x86 and x64 installers refuse each other
# (msi-architectures-test.sh); the clone, at a later commit of the same
# VERSION with another module, builds another product that replaces the
# release's module, and, with VERSION raised, a newer release that
# upgrades the older in place and that the older does not replace
# (msi-upgrade-test.sh); the registration-free clients of both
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
run_test bash tests/deploy/release-documents-test.sh build/dist
run_test bash tests/deploy/component-rules-test.sh build/dist tests/deploy/msi-tables
run_test bash tests/deploy/package-refusals-test.sh "$clone" "$certificates"
run_test bash tests/deploy/timestamp-test.sh "$clone" "$certificates"

# commit_in_clone MESSAGE: the clone's changes, committed.
commit_in_clone() {
  git -C "$clone" -c user.name="Deploy test" -c user.email=deploy-test@corvanta.example commit --quiet -am "$1"
}
# package_clone LOG: the clone's package, signed as the release is.
package_clone() {
  CORVANTA_SIGNING_CERT=$certificates/certificate.pem CORVANTA_SIGNING_KEY=$certificates/key.pem \
    bash "$clone/scripts/package.sh" >"$release/$1" 2>&1
}

# Another build of the same VERSION, from a later commit whose module
# differs (it carries one more resource), signed as the release.
if [ -d "$clone/scripts" ] && git -C "$clone" checkout --quiet . &&
  printf '\n// Another build of the same version.\n3 RCDATA { "another build" }\n' >>"$clone/component/windows/CorvantaMD5.rc" &&
  commit_in_clone "Another build of the same version" && package_clone same-version-package.log &&
  rm -rf "$release/same-version" && cp -a "$clone/build/dist" "$release/same-version"; then
  run_test bash tests/deploy/msi-upgrade-test.sh build/dist "$release/same-version"
else
  failed=$((failed + 1))
  echo "FAILED: package.sh of another build of $(cat VERSION) in $clone (see $release/same-version-package.log)" >&2
fi

# The next release: the clone's VERSION with its last field raised, signed
# as the release before it.
newer_version=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' VERSION)
if [ -d "$clone/scripts" ] && echo "$newer_version" >"$clone/VERSION" && commit_in_clone "Release $newer_version" &&
  package_clone newer-package.log; then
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
