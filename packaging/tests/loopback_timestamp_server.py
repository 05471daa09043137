#!/usr/bin/env python3
"""An RFC 3161 time-stamp server on 127.0.0.1 for the signing test, answered by `openssl ts`:

    loopback_timestamp_server.py TSA_CERT TSA_KEY CA_CERT PORT_FILE

It listens on a free port, writes the port into PORT_FILE once it does, and answers each POSTed
time-stamp query with openssl's reply, signed by the given time-stamping certificate, until it is
ended. It is meant for a test and nothing else.
"""
import http.server
import os
import subprocess
import sys
import tempfile

TSA_CERT, TSA_KEY, CA_CERT, PORT_FILE = sys.argv[1:5]
folder = tempfile.mkdtemp(prefix="tsa-")
config = os.path.join(folder, "tsa.cnf")
with open(os.path.join(folder, "serial"), "w") as f:
    f.write("01\n")
with open(config, "w") as f:
    f.write(f"""[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = {folder}/serial
crypto_device = builtin
signer_cert = {TSA_CERT}
certs = {CA_CERT}
signer_key = {TSA_KEY}
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
other_policies = 1.3.6.1.4.1.4146.2.3
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")


class TimestampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory(dir=folder) as scratch:
            query_file, reply_file = os.path.join(scratch, "query.tsq"), os.path.join(scratch, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                                   "-out", reply_file], capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode(errors="replace"))
                self.send_error(500)
                return
            with open(reply_file, "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        sys.stderr.write("tsa: " + format % args + "\n")


server = http.server.HTTPServer(("127.0.0.1", 0), TimestampHandler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
