#!/usr/bin/env python3
"""HTTPS server of the fetcher tests, on 127.0.0.1 at a free port.

Usage: tls_server.py CERT KEY BODY. Prints "PORT <n>" once listening, then one line
"GET <target>" per request. The first segment of the path picks the reply:
  /plain/...     200 with Content-Length and the bytes of the file BODY
  /chunked/...   200 with the same bytes in chunked transfer coding
  /redirect/...  302 to /chunked/... of this server
  /tohttp/...    302 to http://127.0.0.1:<port>/plain/... (plain http)
  /loop/...      302 to itself
  /stall/...     no reply for 60 seconds
"""
import http.server
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        print("GET " + self.path, flush=True)
        mode, _, rest = self.path[1:].partition("/")
        with open(sys.argv[3], "rb") as f:
            body = f.read()
        if mode == "plain":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif mode == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(body), 1000):
                piece = body[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif mode == "redirect":
            self.redirect("/chunked/" + rest)
        elif mode == "tohttp":
            self.redirect("http://127.0.0.1:%d/plain/%s" % (self.server.server_address[1], rest))
        elif mode == "loop":
            self.redirect(self.path)
        elif mode == "stall":
            time.sleep(60)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
