#!/usr/bin/env bash
# Codes through the host: typed into the code menu, delivered as links, and the launch link;
# with the network off a code resolved before still opens, a new one shows its error under
# the code field.
set -euo pipefail
velmora="$1"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

cat > "$dir/answers.py" <<'PY'
answers = {
    "/keywords/string/DEMO1": (200, {"type": "channel", "id": "42"}),
    "/channels/42": (200, {"id": "42", "episodic": False}),
}
def answer(method, path, body):
    if path.startswith("/xapi/"):
        return 200, {}
    return answers.get(path, (404, {"statusCode": 404, "error": "Not Found", "message": "no"}))
PY
source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_recording_server "$dir"
api="http://127.0.0.1:$port/"

cat > "$dir/codes.json" <<JSON
{"steps":[
 {"waitFor":{"scene":"menu"},"timeout":10},
 {"code":"DE MO1"},
 {"waitFor":{"log":"Open channel: 42"},"timeout":10},
 {"waitFor":{"menu":"channelPageMenu"},"timeout":10},
 {"network":"off"},
 {"code":"DEMO1"},
 {"waitFor":{"log":"cache response: {"},"timeout":10},
 {"waitFor":{"menu":"channelPageMenu"},"timeout":10},
 {"code":"NEW2"},
 {"waitFor":{"log":"Error processing code: "},"timeout":10},
 {"frames":30},
 {"network":"on"},
 {"deeplink":"http://127.0.0.1:$port/qr/read/br/it"},
 {"waitFor":{"log":"Processing code: br.it"},"timeout":10},
 {"frames":10}
]}
JSON
"$velmora" run --fast --api "$api" --data-root "$dir/d" --script "$dir/codes.json" \
  --state "$dir/s.json" 2>"$dir/log.txt" || { cat "$dir/log.txt"; exit 1; }

python3 - "$dir/requests.jsonl" "$dir/s.json" <<'PY'
import json, sys
reqs = [json.loads(l)["path"] for l in open(sys.argv[1])]
state = json.load(open(sys.argv[2]))
lookups = [p for p in reqs if not p.startswith("/xapi/")]
# The typed code without its space (then the channel page's own request for the channel it
# opened); nothing at all while the network was off; the link's code with "/" made ".".
assert lookups == ["/keywords/string/DEMO1", "/channels/42", "/channels/42",
                   "/keywords/string/br.it"], lookups
codes = [p for p in reqs if p == "/xapi/insert/app/code"]
assert len(codes) == 2, reqs
# The error of the new code stayed under the code field: the error menu never opened.
assert state["menu"] == "codeMenu", state
assert state["errorText"] == "", state
PY
grep -q 'Deep link: http://127.0.0.1:'"$port"'/qr/read/br/it' "$dir/log.txt"

# Launched by a link: its code is processed once the menu scene is up, its return URL kept.
link="https://127.0.0.1:$port/qr/read/LA/UNCH?return_url=https%3A%2F%2Fback.example%2Fdone"
: > "$dir/requests.jsonl"
# The server logs a request before it answers, so once the answer is in, the request is logged
# (a run of fixed frames could end before a busy machine served it).
echo '{"steps":[{"waitFor":{"log":"Error processing code: "},"timeout":20},{"frames":30}]}' \
  > "$dir/launch.json"
"$velmora" run --fast --api "$api" --data-root "$dir/d2" --deeplink "$link" --frames 1 \
  --script "$dir/launch.json" 2>"$dir/log2.txt" || { cat "$dir/log2.txt"; exit 1; }
grep -q '/keywords/string/LA.UNCH"' "$dir/requests.jsonl" || { cat "$dir/requests.jsonl"; exit 1; }
[ "$(grep -c '/keywords/string/' "$dir/requests.jsonl")" -eq 1 ]
"$velmora" settings --data-root "$dir/d2" get return_url | grep -qx 'https://back.example/done'

for bad in '{"steps":[{"network":"maybe"}]}' '{"steps":[{"deeplink":""}]}' '{"steps":[{"code":3}]}'; do
  echo "$bad" > "$dir/bad.json"
  set +e
  "$velmora" run --fast --data-root "$dir/d3" --script "$dir/bad.json" 2>"$dir/err.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] || { echo "bad script '$bad' gave $status"; exit 1; }
done
echo "cli codes ok"
