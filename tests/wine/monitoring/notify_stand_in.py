#!/usr/bin/env python3
"""A local HTTPS stand-in for the e-mail notification service, for one request.

Usage: notify_stand_in.py DIR. Makes a self-signed certificate for 127.0.0.1 in DIR (cert.der for
the test to trust), listens on a free port of 127.0.0.1, writes the port to DIR/port, answers the
first GET with {"result":true} and records its path and Authorization header in DIR/request.
Ends after that request or after 60 seconds, whichever comes first.
"""
import http.server
import os
import ssl
import subprocess
import sys
import threading

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
# Wine matches the host against DNS names only, so the address is one as well.
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1",
                "-keyout", key, "-out", cert], check=True, capture_output=True)
subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER", "-out",
                os.path.join(folder, "cert.der")], check=True)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, "request.tmp"), "w", encoding="utf-8") as f:
            f.write(self.path + "\n" + (self.headers.get("Authorization") or "") + "\n" +
                    (self.headers.get("User-Agent") or "") + "\n")
        os.replace(os.path.join(folder, "request.tmp"), os.path.join(folder, "request"))
        body = b'{"result":true,"id":1}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        threading.Thread(target=self.server.shutdown).start()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
threading.Timer(60, server.shutdown).start()
server.serve_forever()
os._exit(0)
