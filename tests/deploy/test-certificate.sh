#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a throwaway code-signing certificate and its key, for the tests
# that sign a release:
#   test-certificate.sh FOLDER     # writes FOLDER/certificate.pem, FOLDER/key.pem
# Self-signed, valid for two days, with the code-signing extended key usage,
# so that osslsigncode signs with it and verifies against it (-CAfile).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
mkdir -p "$1"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Corvanta MD5 test signing (throwaway)" \
  -addext "keyUsage=critical,digitalSignature,keyCertSign" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$1/key.pem" -out "$1/certificate.pem" 2>/dev/null
chmod 600 "$1/key.pem"
echo "made $1/certificate.pem"
