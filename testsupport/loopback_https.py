"""A loopback HTTPS file server for tests.

    loopback_https.py ROOT CERT KEY LOG     (prints the port it listens on)

Serves the files below ROOT by GET and appends each request's path to LOG. Paths below "/stall/"
answer with headers that promise a body and then send nothing.
"""
import http.server
import ssl
import sys
import time

ROOT, CERT, KEY, LOG = sys.argv[1:5]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(LOG, 'a') as log:
            log.write(self.path + '\n')
        if self.path.startswith('/stall/'):
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.wfile.flush()
            time.sleep(60)
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
