"""A loopback RFC 3161 time-stamp authority for tests: answers POSTs with `openssl ts -reply`.

    loopback_tsa.py FOLDER      (FOLDER holds tsa.cnf; prints the port it listens on)
"""
import http.server
import os
import subprocess
import sys
import tempfile
import time

FOLDER = sys.argv[1]


def reply_for(query):
    with tempfile.TemporaryDirectory() as d:
        q, r = os.path.join(d, 'q.tsq'), os.path.join(d, 'r.tsr')
        with open(q, 'wb') as f:
            f.write(query)
        subprocess.run(['openssl', 'ts', '-reply', '-config', os.path.join(FOLDER, 'tsa.cnf'),
                        '-queryfile', q, '-out', r], check=True, capture_output=True)
        with open(r, 'rb') as f:
            return f.read()


def other_query():
    with tempfile.TemporaryDirectory() as d:
        q = os.path.join(d, 'q.tsq')
        subprocess.run(['openssl', 'ts', '-query', '-digest', '11' * 32, '-sha256', '-cert', '-out', q],
                       check=True, capture_output=True)
        with open(q, 'rb') as f:
            return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, kind, body):
        self.send_response(code)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        query = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        if self.path == '/500':
            return self.answer(500, 'text/plain', b'internal error')
        if self.path == '/html':
            return self.answer(200, 'text/html', b'<html><body>Not a time stamp</body></html>')
        if self.path == '/slow':
            time.sleep(5)
        if self.path == '/other':
            query = other_query()
        self.answer(200, 'application/timestamp-reply', reply_for(query))


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
