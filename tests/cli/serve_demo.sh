#!/usr/bin/env bash
# `velmora serve-demo` on a free port: `velmora run` against it walks the tutorial to the
# featured channels with no error in its log (a run without pacing waits for the answers it
# checks, so a slow machine gives the same result), the events arrive as printed lines, a second
# server on the same port is refused, and SIGTERM stops the server with status 0.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_demo_server "$velmora" "$dir"
port=${base##*:}; port=${port%/}
grep -q "^Sign-in is closed" "$dir/serve.txt" || { echo "sign-in should be closed"; exit 1; }

# The port is taken: a second server says so and fails.
if "$velmora" serve-demo --port "$port" >"$dir/second.txt" 2>&1; then
  echo "a second server on port $port started"; exit 1
fi
grep -q "cannot listen on 127.0.0.1:$port" "$dir/second.txt" || { cat "$dir/second.txt"; exit 1; }

canvas=MenuCanvas/SafeArea
cat >"$dir/walk.json" <<JSON
{"steps":[
  {"waitFor":{"menu":"tutorialMenu"},"timeout":20},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"click":"$canvas/TutorialMenu/ContinueButton"},
  {"waitFor":{"menu":"featuredChannelsMenu"},"timeout":20},
  {"waitFor":{"log":"minimum version"},"timeout":86400},
  {"waitFor":{"log":"app/loggedin - Status Code: "},"timeout":86400},
  {"waitFor":{"text":"STARTER KIT"},"timeout":60},
  {"frames":120}
]}
JSON
"$velmora" run --api "$base" --min-version-url "${base}version/minimum" --fast --frames 1 \
  --data-root "$dir/data" --script "$dir/walk.json" --state "$dir/state.json" \
  --log "$dir/log.txt" 2>/dev/null

python3 - "$dir/state.json" "$dir/log.txt" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
assert state["menu"] == "featuredChannelsMenu", state["menu"]
log = open(sys.argv[2]).read().splitlines()
errors = [l for l in log if l.startswith("[error]")]
assert not errors, errors
assert "[info] Meet minimum version" in log or "[info] Exceed minimum version" in log, \
    [l for l in log if "version" in l]
# The home shows the demo catalogue: its first channel's card.
texts = [e.get("text", "") for e in state["ui"]]
assert "STARTER KIT" in texts, texts
PY

grep -qx "event app/loggedin" "$dir/serve.txt" || { echo "no open-app event:"; cat "$dir/serve.txt"; exit 1; }

kill -TERM "$server"
status=0; wait "$server" || status=$?
server=
[ "$status" -eq 0 ] || { echo "serve-demo exited $status on SIGTERM"; exit 1; }
grep -qx "Demo backend stopped" "$dir/serve.txt" || { cat "$dir/serve.txt"; exit 1; }
echo "cli serve-demo ok"
