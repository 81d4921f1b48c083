#!/usr/bin/env bash
# `velmora run --api URL` sends the open-app event once, with the common headers, to a local
# server that records what it receives.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

cat > "$dir/answers.py" <<'PY'
def answer(method, path, body):
    return 200, {}
PY
source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_recording_server "$dir"

# The server logs a request before it answers: once the answer is in the app's log, the request
# is in the file, however busy the machine.
echo '{"steps":[{"waitFor":{"log":"app/loggedin - Status Code: "},"timeout":20}]}' > "$dir/wait.json"
"$velmora" run --api "http://127.0.0.1:$port/" --data-root "$dir/data" --frames 600 --fast \
  --script "$dir/wait.json" 2>"$dir/log.txt"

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
