#!/usr/bin/env bash
# `velmora run --api URL` sends the open-app event once, with the common headers, to a local
# server that records what it receives.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

cat > "$dir/server.py" <<'PY'
import http.server, json, sys
log = open(sys.argv[1], "a")
class H(http.server.BaseHTTPRequestHandler):
    def handle_one(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n).decode() if n else ""
        log.write(json.dumps({"method": self.command, "path": self.path,
                              "headers": list(self.headers.items()), "body": body}) + "\n")
        log.flush()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        self.wfile.write(b"{}")
    do_GET = do_POST = do_PATCH = handle_one
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
open(sys.argv[2], "w").write(str(s.server_address[1]))
s.serve_forever()
PY
python3 "$dir/server.py" "$dir/requests.jsonl" "$dir/port" &
server=$!
for _ in $(seq 50); do [ -s "$dir/port" ] && break; sleep 0.1; done
port=$(cat "$dir/port")

"$velmora" run --api "http://127.0.0.1:$port/" --data-root "$dir/data" --frames 600 --fast \
  2>"$dir/log.txt"

python3 - "$dir/requests.jsonl" <<'PY'
import json, sys
reqs = [json.loads(l) for l in open(sys.argv[1])]
opens = [r for r in reqs if r["path"] == "/xapi/insert/app/loggedin"]
assert len(opens) == 1, reqs
r = opens[0]
assert r["method"] == "POST", r
names = [k.lower() for k, _ in r["headers"]]
h = {k.lower(): v for k, v in r["headers"]}
assert h["version"] == "2" and h["platform"] == "linux", h
assert h["app"] == "Velmora_0.5.1", h
assert h["device"], h
assert "authorization" not in names, h
assert names.index("version") < names.index("device") < names.index("app") < names.index("platform"), names
body = json.loads(r["body"])
assert list(body) == ["user"] and body["user"], body
PY
echo "cli backend ok"
