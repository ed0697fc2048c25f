#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the release's provenance on standard output: an in-toto statement
# (v1) whose predicate is SLSA provenance v1:
#   provenance.sh DIST COMMIT clean|dirty [signed]
# Its subjects are every file in DIST with its SHA-256; it names the source
# commit, the build command and its parameters, the tools as Debian
# packages (packaging/build-tools.sh), and the builder. Like the SBOM it
# holds nothing of the machine or the time of the run, so that two builds
# of one commit write the same bytes.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/identifiers.sh"
[ $# -ge 3 ] || { echo "usage: $0 DIST COMMIT clean|dirty [signed]" >&2; exit 2; }
dist=$1 commit=$2 tree=$3 signed=${4:-}
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH}"

subjects=$(cd "$dist" && find . -type f | sed 's|^\./||' | sort | while IFS= read -r name; do
  jq -n --arg name "$name" --arg sha256 "$(sha256sum <"$name" | cut -c1-64)" '{name: $name, digest: {sha256: $sha256}}'
done | jq -s .)
tools=$(bash "$here/build-tools.sh" | while read -r package version architecture; do
  jq -n --arg name "$package" --arg version "$version" --arg architecture "$architecture" \
    '{uri: ("pkg:deb/debian/" + $name + "@" + ($version | @uri) + "?arch=" + $architecture), name: $name}'
done | jq -s .)

jq -n --arg commit "$commit" --arg tree "$tree" --arg version "$PRODUCT_VERSION" --arg about "$PRODUCT_ABOUT_LINK" \
  --arg epoch "$SOURCE_DATE_EPOCH" --arg time "$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)" \
  --argjson signed "$([ "$signed" = signed ] && echo true || echo false)" \
  --argjson subjects "$subjects" --argjson tools "$tools" '{
  _type: "https://in-toto.io/Statement/v1",
  subject: $subjects,
  predicateType: "https://slsa.dev/provenance/v1",
  predicate: {
    buildDefinition: {
      buildType: ($about + "/build-types/package-sh/v1"),
      externalParameters: {
        source: {uri: ("git+" + $about + "/source"), digest: {gitCommit: $commit}},
        command: "bash scripts/package.sh",
        version: $version,
        tree: $tree,
        signed: $signed
      },
      internalParameters: {SOURCE_DATE_EPOCH: $epoch},
      resolvedDependencies: ([{uri: ("git+" + $about + "/source@" + $commit), digest: {gitCommit: $commit}}] + $tools)
    },
    runDetails: {
      builder: {id: ($about + "/builders/package-sh")},
      metadata: {invocationId: ($commit + "/" + $version + "/" + $tree), finishedOn: $time}
    }
  }
}'
