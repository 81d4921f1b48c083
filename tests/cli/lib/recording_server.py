"""The command-line tests' stand-in backend on 127.0.0.1.

    recording_server.py ANSWERS.py REQUESTS.jsonl PORTFILE

Every request is written to REQUESTS.jsonl as one JSON line (method, path, headers, body)
before it is answered, so a test that has seen the answer in the app's log finds the request
in the file. ANSWERS.py defines answer(method, path, body) returning (status, data) or
(status, data, reason); data is bytes, or anything else, which is sent as JSON. The chosen
port is written to PORTFILE once the server listens.
"""
import http.server
import json
import runpy
import sys

answer = runpy.run_path(sys.argv[1])["answer"]
log = open(sys.argv[2], "a")


class Handler(http.server.BaseHTTPRequestHandler):
    def handle_one(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n).decode(errors="replace") if n else ""
        log.write(json.dumps({"method": self.command, "path": self.path,
                              "headers": list(self.headers.items()), "body": body}) + "\n")
        log.flush()
        status, data, *reason = answer(self.command, self.path, body)
        if not isinstance(data, bytes):
            data = json.dumps(data).encode()
        self.send_response(status, *reason)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except BrokenPipeError:
            pass  # the app quit with this request still in flight

    do_GET = do_POST = do_PATCH = handle_one

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[3], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
