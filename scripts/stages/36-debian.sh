#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of the Linux programs and module: built by
# packaging/debian-package.sh (as scripts/package.sh builds it, here into
# build/debian/dist), checked by lintian, installed with dpkg -i, both
# programs run from /usr/bin, and purged without a trace
# (tests/deploy/debian-test.sh).
source "$(dirname "$0")/../lib.sh"

install_missing_packages scripts/packages/base.txt scripts/packages/debian.txt || { record_stage_failure "debian packages"; exit 1; }
source packaging/identifiers.sh
dist=$PWD/build/debian/dist
rm -rf "$dist"
if ! bash packaging/debian-package.sh "$dist"; then
  record_stage_failure "debian-package"
  exit 1
fi
programs=(corvanta-md5)
# corvanta-md5sum is in the package once the build has it.
grep -rq 'add_executable(corvanta-md5sum' tools && programs+=(corvanta-md5sum)
banner "debian-test"
if bash tests/deploy/debian-test.sh "$dist/corvanta-md5_${PRODUCT_VERSION}_$(dpkg --print-architecture).deb" "${programs[@]}"; then
  echo "debian 1 0" >>"$CORVANTA_RESULTS"
else
  echo "debian 0 1" >>"$CORVANTA_RESULTS"
  exit 1
fi
