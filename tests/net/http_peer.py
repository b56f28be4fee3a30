"""A plain HTTP/1.0 server for the HTTP client's tests.

Listens on 127.0.0.1 at a free port and prints "PORT <n>" once it is ready.
Every request is answered with its own request line, header lines and body,
so the test can see exactly what arrived. "/login" also sets the cookie sid
(with an expiry date, whose value holds colons); "/stream" answers without a
Content-Length and ends the body by closing the connection.
"""
import http.server
import os
import sys
import threading


class Echo(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def _answer(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length > 0 else b""
        lines = [self.requestline] + ["%s: %s" % item for item in self.headers.items()]
        echo = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body
        self.send_response(200)
        if self.path == "/login":
            self.send_header("Set-Cookie", "sid=py42; Path=/; Expires=Wed, 21 Oct 2026 07:28:00 GMT")
        if self.path != "/stream":
            self.send_header("Content-Length", str(len(echo)))
        self.end_headers()
        self.wfile.write(echo)

    do_GET = _answer
    do_POST = _answer

    def log_message(self, *args):
        pass


# The test kills the server when done; should it not, it ends by itself.
threading.Timer(120, lambda: os._exit(0)).start()
server = http.server.HTTPServer(("127.0.0.1", 0), Echo)
sys.stdout.write("PORT %d\n" % server.server_address[1])
sys.stdout.flush()
server.serve_forever()
