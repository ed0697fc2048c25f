#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the release's SBOM, CycloneDX 1.5 JSON, on standard output:
#   sbom.sh DIST COMMIT clean|dirty
# It lists every file in DIST (each with its SHA-256 and licence), the
# product with the source commit it was built from, and the tools that
# built it as Debian packages (packaging/build-tools.sh). It holds no time
# but the build's (SOURCE_DATE_EPOCH) and nothing of the machine, so that
# two builds of one commit write the same bytes.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/identifiers.sh"
[ $# -eq 3 ] || { echo "usage: $0 DIST COMMIT clean|dirty" >&2; exit 2; }
dist=$1 commit=$2 tree=$3
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH}"

files=$(cd "$dist" && find . -type f | sed 's|^\./||' | sort | while IFS= read -r name; do
  jq -n --arg name "$name" --arg sha256 "$(sha256sum <"$name" | cut -c1-64)" \
    '{type: "file", "bom-ref": ("file:" + $name), name: $name, hashes: [{alg: "SHA-256", content: $sha256}],
      licenses: [{license: {id: "MIT"}}]}'
done | jq -s .)
tools=$(bash "$here/build-tools.sh" | while read -r package version architecture; do
  jq -n --arg name "$package" --arg version "$version" --arg architecture "$architecture" \
    '{type: "application", "bom-ref": ("tool:" + $name), name: $name, version: $version,
      purl: ("pkg:deb/debian/" + $name + "@" + ($version | @uri) + "?arch=" + $architecture)}'
done | jq -s .)
serial=$(name_guid "sbom $PRODUCT_VERSION $commit $tree $(jq -c . <<<"$files")" | tr -d '{}' | tr A-F a-f)

jq -n --arg serial "urn:uuid:$serial" --arg time "$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)" \
  --arg name "$PRODUCT_NAME" --arg version "$PRODUCT_VERSION" --arg manufacturer "$PRODUCT_MANUFACTURER" \
  --arg about "$PRODUCT_ABOUT_LINK" --arg commit "$commit" --arg tree "$tree" \
  --argjson files "$files" --argjson tools "$tools" '{
  bomFormat: "CycloneDX",
  specVersion: "1.5",
  serialNumber: $serial,
  version: 1,
  metadata: {
    timestamp: $time,
    tools: {components: $tools},
    component: {
      type: "application",
      "bom-ref": "product",
      supplier: {name: $manufacturer, url: [$about]},
      name: $name,
      version: $version,
      licenses: [{license: {id: "MIT"}}],
      copyright: "Copyright (c) 2026 The CorvantaMD5 authors",
      externalReferences: [{type: "vcs", url: ($about + "/source"), comment: ("commit " + $commit)}],
      pedigree: {commits: [{uid: $commit, url: ($about + "/source/commit/" + $commit)}]},
      properties: [{name: "corvanta:source-commit", value: $commit}, {name: "corvanta:tree", value: $tree}]
    }
  },
  components: $files,
  dependencies: [{ref: "product", dependsOn: [$files[] | ."bom-ref"]}]
}'
