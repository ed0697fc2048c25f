#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A throwaway RFC 3161 timestamp authority on the loopback address, for the
# tests that sign with a timestamp:
#   timestamp-authority.sh FOLDER SECONDS
# Makes FOLDER/ca.pem (a root made for the run) and a timestamping
# certificate that it signs, then starts an HTTP responder on 127.0.0.1 at
# a free port that answers each POSTed timestamp query with openssl ts'
# reply. It prints the authority's URL and returns; the responder stops by
# itself after SECONDS, or after 64 requests, and FOLDER/pid names it.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 FOLDER SECONDS" >&2; exit 2; }
folder=$(mkdir -p "$1" && cd "$1" && pwd) seconds=$2
cd "$folder"
rm -f port pid
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Corvanta MD5 test timestamp root (throwaway)" \
  -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca-key.pem -out ca.pem 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Corvanta MD5 test timestamp authority (throwaway)" \
  -keyout tsa-key.pem -out tsa.csr 2>/dev/null
printf '%s\n' "basicConstraints=CA:false" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=critical,timeStamping" >tsa.ext
openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 -extfile tsa.ext -out tsa.pem 2>/dev/null
cat >tsa.cnf <<CONFIG
[ tsa ]
default_tsa = authority
[ authority ]
dir = $folder
serial = \$dir/serial
crypto_device = builtin
signer_cert = \$dir/tsa.pem
certs = \$dir/ca.pem
signer_key = \$dir/tsa-key.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG
echo 01 >serial

python3 - "$folder" "$seconds" >responder.log 2>&1 <<'PYTHON' &
import http.server, os, subprocess, sys, tempfile, time
folder, seconds = sys.argv[1], float(sys.argv[2])

class Responder(http.server.BaseHTTPRequestHandler):
    served = 0

    def do_POST(self):
        Responder.served += 1
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory(dir=folder) as work:
            with open(os.path.join(work, "query.tsq"), "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"),
                                   "-queryfile", os.path.join(work, "query.tsq"), "-out", os.path.join(work, "reply.tsr")],
                                  capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode())
                self.send_error(500)
                return
            with open(os.path.join(work, "reply.tsr"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

server = http.server.HTTPServer(("127.0.0.1", 0), Responder)
with open(os.path.join(folder, "port.partial"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.partial"), os.path.join(folder, "port"))
deadline = time.monotonic() + seconds
while Responder.served < 64 and time.monotonic() < deadline:
    server.timeout = max(0.1, deadline - time.monotonic())
    server.handle_request()
server.server_close()
PYTHON
echo $! >pid
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { cat responder.log >&2; echo "$0: the responder did not start" >&2; exit 1; }
echo "http://127.0.0.1:$(cat port)/"
