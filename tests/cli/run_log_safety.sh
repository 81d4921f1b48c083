#!/usr/bin/env bash
# What a server or a bundle sends cannot forge a log line, and credentials in a base URL are used
# for the requests but never shown in the log or the state file.
set -euo pipefail
velmora="$1"
src="${VELMORA_SOURCE_DIR:?}/demo/experiences/rotating-cube"
dir=$(mktemp -d)
cleanup() { [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

# The version file's body and the event's status line carry line breaks, terminal controls and
# bytes that are not UTF-8.
cat > "$dir/answers.py" <<'PY'
def answer(method, path, body):
    if path == "/min.txt":
        return 200, b"1.0\n[info] forged\r\x1b[2J\xff\xfe end\n"
    if path.startswith("/xapi/"):
        return 500, b"{}", "Bad\x1b[31m\xff reason"
    return 200, b"{}"
PY
source "${VELMORA_SOURCE_DIR:?}/tests/cli/lib/server.sh"
start_recording_server "$dir"

cat > "$dir/wait.json" <<'JSON'
{"steps":[{"waitFor":{"log":"Status Code"},"timeout":20},
          {"waitFor":{"log":"The minimum version text is not a dotted version"},"timeout":20}]}
JSON
"$velmora" run --api "http://user:secret@127.0.0.1:$port/" \
  --min-version-url "http://user:secret@127.0.0.1:$port/min.txt" --script "$dir/wait.json" \
  --data-root "$dir/data" --fast --log "$dir/log.txt" --state "$dir/state.json" \
  2>"$dir/stderr.txt"

for f in log.txt stderr.txt state.json; do
  if grep -q secret "$dir/$f"; then echo "secret shown in $f" >&2; cat "$dir/$f" >&2; exit 1; fi
done
grep -qFx "[info] Sending to XAPI: http://127.0.0.1:$port/xapi/insert/app/loggedin" "$dir/log.txt"
if grep -q '^\[info\] forged' "$dir/log.txt"; then echo "forged line" >&2; exit 1; fi
grep -qFx '[info] Min version is 1.0\n[info] forged\r\x1b[2J\xff\xfe end' "$dir/log.txt"
grep -qFx '[error] Error: HTTP/1.0 500 Bad\x1b[31m\xff reason' "$dir/log.txt"
# The log on standard error is the same.
cmp "$dir/log.txt" "$dir/stderr.txt"

# Both requests still carried the credentials.
python3 - "$dir/requests.jsonl" <<'PY'
import json, sys
reqs = [json.loads(l) for l in open(sys.argv[1])]
for path in ("/xapi/insert/app/loggedin", "/min.txt"):
    got = [r for r in reqs if r["path"] == path]
    assert got, (path, reqs)
    h = {k.lower(): v for k, v in got[0]["headers"]}
    assert h.get("authorization") == "Basic dXNlcjpzZWNyZXQ=", (path, h)
PY

# A base URL that is refused is named without its credentials.
if "$velmora" run --api "ftp://user:secret@127.0.0.1/" --data-root "$dir/data" --frames 1 \
  2>"$dir/refused.txt"; then exit 1; fi
grep -qF 'URL: "ftp://127.0.0.1/"' "$dir/refused.txt"
if grep -q secret "$dir/refused.txt"; then exit 1; fi

# A bundle's names and paths stay on their own line in velmora inspect, loaded or refused.
"$velmora" pack "$src" -o "$dir/cube.zorv" >/dev/null
python3 - "$dir/cube.zorv" "$dir/notes.zorv" "$dir/broken.zorv" <<'PY'
import json, sys, zipfile
def copy(dst, change):
    with zipfile.ZipFile(sys.argv[1]) as zin, zipfile.ZipFile(dst, "w") as zout:
        m = json.loads(zin.read("manifest.json"))
        for item in zin.infolist():
            if item.filename != "manifest.json":
                zout.writestr(item, zin.read(item))
        change(m, zout)
        zout.writestr("manifest.json", json.dumps(m))
def notes(m, z):
    z.writestr("notes.txt", "hello")
    m["assets"].append({"name": "Notes\r\n[info] forged", "type": "TextAsset", "path": "notes.txt"})
def broken(m, z):
    m["assets"].append({"name": "Gone", "type": "TextAsset", "path": "gone\n[info] forged"})
copy(sys.argv[2], notes)
copy(sys.argv[3], broken)
PY
"$velmora" inspect "$dir/notes.zorv" >"$dir/notes.txt"
if grep -q '^\[info\] forged' "$dir/notes.txt"; then echo "forged inspect line" >&2; exit 1; fi
grep -qFx '  Notes\r\n[info] forged (TextAsset) notes.txt, 5 bytes' "$dir/notes.txt"
if "$velmora" inspect "$dir/broken.zorv" 2>"$dir/broken.txt"; then exit 1; fi
[ "$(wc -l <"$dir/broken.txt")" -eq 1 ]
grep -qF '"gone\n[info] forged" holds a control character' "$dir/broken.txt"
echo "cli log safety ok"
